// The BMP reader on arbitrary bytes: an error code or a picture, never a read
// outside the buffer. A picture read is then blitted, scaled and converted.
#include <cstddef>
#include <cstdint>

#include "CFastPlane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int types[] = {3, 7};
    CFastPlane::SetDisplayType(types[size & 1]);
    CFastPlane p;
    if (p.LoadFromMemory(data, size, size & 2 ? CFastPlane::kLoadIgnoreAlpha : 0) != 0) {
        if (p.HasSurface()) __builtin_trap();
        return 0;
    }
    int w, h;
    p.GetSize(w, h);
    if (w <= 0 || h <= 0 || w > CFastPlane::kMaxSide || h > CFastPlane::kMaxSide) __builtin_trap();
    CFastPlane dst;
    dst.Create(24, 24);
    dst.BltKeyed(&p, -3, -5);
    KitSize half{w / 2 + 1, h / 3 + 1};
    dst.BltBlendKeyed(&p, 10, 10, 100, nullptr, &half);
    dst.BltAddFade(&p, 20, -2, 200);
    if (w * h <= 4096) p.ConvertTo(p.GetSurfaceType() == 3 ? 12 : 3);
    return 0;
}
