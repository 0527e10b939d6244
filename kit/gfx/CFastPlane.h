// A software drawing surface and the blitters the game draws with.
//
// Surface types (GetSurfaceType): 3 RGB565, 4 RGB555, 5 24-bit (bytes B,G,R),
// 6 24-bit (bytes R,G,B), 7 32-bit (bytes B,G,R,x), 8 32-bit (bytes R,G,B,x),
// 10 RGB565 + alpha (16-bit colour, alpha byte, spare byte), 11 RGB555 + alpha,
// 12 32-bit B,G,R,A. New planes take the back plane's type (CFastPlane::
// DisplayType(): 3 in the 16-bit display mode, 7 in the 24/32-bit ones).
//
// Every blit is clipped to the destination's clip rectangle (normally the
// whole plane) and to an optional extra clip; an optional destination size
// scales the source rectangle by nearest neighbour.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "KitTypes.h"

class CFastPlane {
public:
    CFastPlane();
    CFastPlane(const CFastPlane&) = delete;
    CFastPlane& operator=(const CFastPlane&) = delete;
    virtual ~CFastPlane();

    // --- creation ---------------------------------------------------------
    // Loads a BMP picture, converted to the back plane's type (to an alpha type
    // when the file has a real alpha channel). 0 on success, else an error code.
    int Load(const std::string& file, int flag = 0);
    // A blank plane of w x h in the given type (-1: the back plane's type).
    int Create(int width, int height, int surfaceType = -1);
    void Release();
    bool HasSurface() const;
    void GetSize(int& width, int& height) const;
    int GetKind() const { return 3; }
    int GetSurfaceType() const;

    // --- colour key, fill, clip ---------------------------------------------
    void SetColorKey(int r, int g, int b);
    uint32_t GetColorKeyPixel() const;
    void SetFillColor(uint32_t rgb);
    uint32_t GetFillColor() const;
    // Fills the rectangle (whole plane when null), clipped, with the fill colour.
    int Clear(const KitRect* rect = nullptr);
    int Clear(int left, int top, int right, int bottom);
    void SetClipRect(const KitRect* rect);  // null: the whole plane
    KitRect GetClipRect() const;

    // --- pixel access -------------------------------------------------------
    // 0 on success; pixels points at row 0, pitch is bytes per row.
    int Lock(void** pixels, int* pitch);
    int Unlock();

    // --- blits onto this plane ------------------------------------------------
    int BltOpaque(CFastPlane* src, int x, int y, const KitRect* srcRect = nullptr,
                  const KitSize* dstSize = nullptr, const KitRect* clip = nullptr);
    int BltKeyed(CFastPlane* src, int x, int y, const KitRect* srcRect = nullptr,
                 const KitSize* dstSize = nullptr, const KitRect* clip = nullptr);
};
