/*
 * Draws a picture row by row, each row moved sideways by a number from an xorshift generator. The
 * level sets both the opacity and the widest shift, and once that shift rounds to 0 the picture
 * goes out in a single blit. The generator runs on a state made from the seed or, for seed 0, on
 * one that carries over between calls.
 */
#include "DrawNoise.h"

#include <algorithm>
#include <cstdint>

#include "CFastPlane.h"

namespace {
uint32_t g_noiseState = 0x9E3779B9u;

uint32_t Next(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
}  // namespace

int DrawNoise(CFastPlane* dst, CFastPlane* src, int x, int y, int level, int seed, int alpha, int flags) {
    if (!dst || !src || !src->HasSurface() || !dst->HasSurface()) return CFastPlane::kErrNoSurface;
    if (level <= 0) return 0;
    level = std::min(level, 256);
    alpha = std::clamp(alpha, 0, 255);
    // Opacity on the 0..256 scale: level scaled by alpha (255 keeps it).
    int opacity = alpha == 255 ? level : level * alpha / 255;
    if (opacity <= 0) return 0;
    bool keyed = flags & 1;
    int w, h;
    src->GetSize(w, h);
    int amp = kNoiseMaxShift * (256 - level) / 256;
    // The low bit is forced on because xorshift never leaves a state of 0, which would shift all
    // rows alike.
    uint32_t local = static_cast<uint32_t>(seed) * 2654435761u | 1u;
    uint32_t& state = seed ? local : g_noiseState;
    if (amp == 0) {
        if (opacity >= 256) return keyed ? dst->BltKeyed(src, x, y) : dst->BltOpaque(src, x, y);
        return keyed ? dst->BltBlendKeyed(src, x, y, opacity * 255 / 256) : dst->BltBlend(src, x, y, opacity);
    }
    for (int j = 0; j < h; ++j) {
        // At level 128 amp is 32, so the remainder of 65 is 0..64 and the shift -32..32.
        int shift = static_cast<int>(Next(state) % static_cast<uint32_t>(2 * amp + 1)) - amp;
        KitRect row{0, j, w, j + 1};
        int rc;
        if (opacity >= 256)
            rc = keyed ? dst->BltKeyed(src, x + shift, y + j, &row) : dst->BltOpaque(src, x + shift, y + j, &row);
        else
            rc = keyed ? dst->BltBlendKeyed(src, x + shift, y + j, opacity * 255 / 256, &row)
                       : dst->BltBlend(src, x + shift, y + j, opacity, &row);
        if (rc != 0) return rc;
    }
    return 0;
}
