// Per-pixel references the blit tests hold the kit's blits to: a pixel split
// into its channels, and each blend by its formula, one channel at a time.
#pragma once
#include <algorithm>
#include <cstdint>

namespace test {

struct Chan {
    int r, g, b;
    bool operator==(const Chan&) const = default;
};

inline Chan Split(int type, uint32_t v) {
    if (type == 3) return {int(v >> 11 & 31), int(v >> 5 & 63), int(v & 31)};
    if (type == 4) return {int(v >> 10 & 31), int(v >> 5 & 31), int(v & 31)};
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
}

inline Chan MaxChan(int type) {
    if (type == 3) return {31, 63, 31};
    if (type == 4) return {31, 31, 31};
    return {255, 255, 255};
}

enum class Blend { kBlend, kBlendKeyed, kAdd };

// One channel of source sc over destination dc (at most m) with the blit's parameter.
inline int BlendChannel(Blend kind, int param, int sc, int dc, int m) {
    switch (kind) {
        case Blend::kBlend: {
            int a = std::clamp(param, 0, 256);
            return (sc * a + dc * (256 - a)) / 256;
        }
        case Blend::kBlendKeyed: {
            int a = std::clamp(param, 0, 255);
            return (sc * a + dc * (255 - a)) / 255;
        }
        default:
            return std::min(dc + sc * std::clamp(param, 0, 255) / 255, m);
    }
}

inline Chan BlendPixel(int type, Blend kind, int param, uint32_t src, uint32_t dst) {
    const Chan s = Split(type, src), d = Split(type, dst), m = MaxChan(type);
    return {BlendChannel(kind, param, s.r, d.r, m.r), BlendChannel(kind, param, s.g, d.g, m.g),
            BlendChannel(kind, param, s.b, d.b, m.b)};
}

}  // namespace test
