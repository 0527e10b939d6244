// A small frames-per-second readout in the top-left corner (debug mode).
#pragma once
#include "CDrawLayer.h"
#include "CTextPlane.h"

class CFrameTimer;

class CFrameRateLayer : public CDrawLayer {
public:
    explicit CFrameRateLayer(CFrameTimer* timer) : m_lpTimer(timer) {}
    void Enable(bool enable) { m_bEnable = enable; }
    bool IsEnabled() const { return m_bEnable; }
    void OnDraw(CFastPlane* plane) override;
    bool Draws() const override { return m_bEnable && m_lpTimer; }

private:
    // Not owned; with a null timer the layer draws nothing even when enabled.
    CFrameTimer* m_lpTimer;
    bool m_bEnable = false;
    // The rate m_Text holds; the timer never gives -1, so the first draw renders even a 0.
    int m_nShown = -1;
    CTextPlane m_Text;
};
