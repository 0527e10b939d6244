// Pixel values of the plane types, shared by the planes, the blitters and the
// picture loader. A pixel's value is its bytes read little-endian: type 5
// (bytes B,G,R) is B | G << 8 | R << 16, type 7 (B,G,R,x) R << 16 | G << 8 | B,
// type 10 the RGB565 colour in the low 16 bits and the alpha byte in bits 16-23.
// The spare byte of types 7, 8, 10 and 11 is always written 0, so a whole-pixel
// comparison with the colour key is exact.
#pragma once
#include <cstdint>
#include <cstring>

namespace kitgfx {

enum SurfaceType : int {
    kType8 = 2, kType565 = 3, kType555 = 4, kTypeBGR24 = 5, kTypeRGB24 = 6,
    kTypeBGRX = 7, kTypeRGBX = 8, kType565A = 10, kType555A = 11, kTypeBGRA = 12, kTypeRGBA = 13,
};

inline bool IsKnownType(int t) {
    return t == 2 || (t >= 3 && t <= 8) || (t >= 10 && t <= 13);
}
inline bool HasAlpha(int t) { return t >= 10 && t <= 13; }

inline int BytesPerPixel(int t) {
    switch (t) {
        case 2: return 1;
        case 3: case 4: return 2;
        case 5: case 6: return 3;
        default: return 4;
    }
}

inline uint32_t LoadPixel(const uint8_t* p, int bpp) {
    switch (bpp) {
        case 1: return p[0];
        case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
        case 3: return p[0] | p[1] << 8 | p[2] << 16;
        default: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    }
}

inline void StorePixel(uint8_t* p, int bpp, uint32_t v) {
    switch (bpp) {
        case 1: p[0] = static_cast<uint8_t>(v); break;
        case 2: { uint16_t s = static_cast<uint16_t>(v); std::memcpy(p, &s, 2); break; }
        case 3: p[0] = v & 255; p[1] = (v >> 8) & 255; p[2] = (v >> 16) & 255; break;
        default: std::memcpy(p, &v, 4); break;
    }
}

// 5- and 6-bit channels widened to 8 bits by repeating the top bits, so white
// stays 255 and black 0 after a round trip.
inline int Expand5(int v) { return (v << 3) | (v >> 2); }
inline int Expand6(int v) { return (v << 2) | (v >> 4); }

// r, g, b, a (0..255) into a pixel of type t. The 8-bit type has no palette of
// its own: it stores a grey level.
inline uint32_t EncodePixel(int t, int r, int g, int b, int a = 255) {
    switch (t) {
        case 2: return static_cast<uint32_t>((r * 77 + g * 151 + b * 28) >> 8);
        case 3: return static_cast<uint32_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        case 4: return static_cast<uint32_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        case 5: case 7: return static_cast<uint32_t>(r << 16 | g << 8 | b);
        case 6: case 8: return static_cast<uint32_t>(b << 16 | g << 8 | r);
        case 10: return static_cast<uint32_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)) | static_cast<uint32_t>(a) << 16;
        case 11: return static_cast<uint32_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)) | static_cast<uint32_t>(a) << 16;
        case 12: return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r << 16 | g << 8 | b);
        case 13: return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b << 16 | g << 8 | r);
        default: return 0;
    }
}

// A pixel of type t as 0xAARRGGBB (alpha 255 for types without alpha).
inline uint32_t DecodePixel(int t, uint32_t v) {
    int r, g, b, a = 255;
    switch (t) {
        case 2: r = g = b = static_cast<int>(v & 255); break;
        case 3: case 10:
            r = Expand5((v >> 11) & 31); g = Expand6((v >> 5) & 63); b = Expand5(v & 31);
            if (t == 10) a = (v >> 16) & 255;
            break;
        case 4: case 11:
            r = Expand5((v >> 10) & 31); g = Expand5((v >> 5) & 31); b = Expand5(v & 31);
            if (t == 11) a = (v >> 16) & 255;
            break;
        case 5: case 7: case 12:
            r = (v >> 16) & 255; g = (v >> 8) & 255; b = v & 255;
            if (t == 12) a = v >> 24;
            break;
        case 6: case 8: case 13:
            r = v & 255; g = (v >> 8) & 255; b = (v >> 16) & 255;
            if (t == 13) a = v >> 24;
            break;
        default: r = g = b = 0; break;
    }
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

// The part of a pixel that the colour key is compared with.
inline uint32_t KeyMask(int t) {
    switch (t) {
        case 2: return 0xFF;
        case 3: case 4: case 10: case 11: return 0xFFFF;
        case 5: case 6: case 12: case 13: return 0xFFFFFF;
        default: return 0xFFFFFFFF;
    }
}

// x / 255 rounded down, exact for 0 <= x <= 255 * 255 + 254.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

}  // namespace kitgfx
