// WCAG 2 relative luminance and contrast ratio, for the tests that hold text
// and digits readable against what the same frame shows around them.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace test {

// Relative luminance of a 0xRRGGBB pixel, 0 (black) to 1 (white).
inline double Luminance(uint32_t rgb) {
    auto lin = [](uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16 & 255) + 0.7152 * lin(rgb >> 8 & 255) + 0.0722 * lin(rgb & 255);
}

// 1 : 1 for equal colours up to 21 : 1 for black against white.
inline double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace test
