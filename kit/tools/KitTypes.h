// Small value types shared across the kit.
#pragma once

struct KitRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct KitSize {
    int cx = 0, cy = 0;
};

// Colours are 24-bit RGB packed as red | green << 8 | blue << 16.
constexpr unsigned PackRGB(int r, int g, int b) {
    return static_cast<unsigned>(r & 255) | static_cast<unsigned>(g & 255) << 8 | static_cast<unsigned>(b & 255) << 16;
}
