// The draw device: the display mode, the drawing plane every scene draws on,
// and presenting a finished frame (with the layers over it and the
// brightness applied) through the backend.
#pragma once
#include <cstdint>
#include <vector>

#include "CDrawLayer.h"
#include "CFastPlane.h"
#include "KitTypes.h"

class CFastDraw {
public:
    CFastDraw();
    ~CFastDraw();
    CFastDraw(const CFastDraw&) = delete;
    CFastDraw& operator=(const CFastDraw&) = delete;

    // Opens the display: the window (fullscreen false) or full screen at bpp
    // (falling back to the window when the backend refuses), and a drawing
    // plane of width x height (type 3 at 16 bits, 7 at 24/32). Without video
    // nothing happens and HasDirectDraw() stays false. 0 on success, 1 when
    // there is no video, 2 when no mode could be set.
    int SetDisplay(bool fullscreen, int width, int height, int bpp);
    bool HasDirectDraw() const { return m_bHasDirectDraw; }

    CFastPlane* GetDrawPlane() { return &m_DrawPlane; }
    bool IsFullScreen() const;
    // Bits per pixel of the display mode in use (16 in the window).
    int GetScreenBpp() const;

    // Presents the drawing plane: copied into the present plane, layers drawn
    // on the copy, brightness applied, handed to the backend. rect limits the
    // copy (the rest of the present plane keeps what it held last). A frame
    // that no layer draws over, at full brightness and whole, is handed on
    // from the drawing plane without a copy.
    int OnDraw(const KitRect* rect = nullptr, bool layers = true);
    void AddLayer(CDrawLayer* layer);
    void RemoveLayer(CDrawLayer* layer);

    // 0 (black) .. 256 (the picture as drawn).
    void SetBrightness(int brightness);
    int GetBrightness() const { return m_nBrightness; }

    // A display change: Begin, then TestDisplayMode for each mode to try (all
    // tries after the first that succeeds are ignored), then End. On success
    // the back-plane type follows the new depth and every live plane is
    // converted. TestDisplayMode returns true when this try set the mode.
    void BeginChangeDisplay();
    bool TestDisplayMode(int width, int height, bool fullscreen, int bpp);
    void EndChangeDisplay();

    // The plane the last frame was presented from (layers and brightness
    // included): the present plane, or the drawing plane itself.
    CFastPlane* GetPresentPlane() { return m_lpShown; }

private:
    static int TypeForBpp(int bpp) { return bpp >= 24 ? 7 : 3; }
    void ApplyBrightness();
    void MakePlanes(int width, int height, int type);

    CFastPlane m_DrawPlane;
    CFastPlane m_PresentPlane;
    CFastPlane* m_lpShown = &m_DrawPlane;
    std::vector<uint32_t> m_Frame;  // the presented frame, when the display wants another type
    std::vector<CDrawLayer*> m_Layers;
    bool m_bHasDirectDraw = false;
    bool m_bFullScreen = false;
    int m_nBpp = 16;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nBrightness = 256;
    bool m_bChanging = false;
    bool m_bChangeDone = false;
};
