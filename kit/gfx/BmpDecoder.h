// Reads a Windows BMP file held in memory straight into a plane's pixel type.
// Read: 1, 4 and 8 bits with a palette, 16 bits (5-5-5 or bit fields), 24
// bits, 32 bits (x8-8-8 or bit fields); the core (12-byte) header and the
// 40/52/56/64/108/124-byte info headers; bottom-up and top-down rows.
// Refused as unsupported: RLE, embedded JPEG/PNG, 2-bit and other depths.
// Every offset and length is checked against the buffer, and the pixel array
// must lie wholly inside it (the last row may lack its padding) before
// anything is allocated.
#pragma once
#include <cstddef>
#include <cstdint>

// One channel of a bit-field pixel, widened or narrowed to 8 bits.
struct BmpField {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    bool Set(uint32_t m);  // false unless the mask is one run of bits
    int Get(uint32_t px, int absent) const {
        if (!mask) return absent;
        uint32_t v = (px & mask) >> shift;
        if (bits >= 8) return static_cast<int>(v >> (bits - 8));
        uint32_t maxv = (1u << bits) - 1;
        return static_cast<int>((v * 255 + maxv / 2) / maxv);
    }
};

// A checked file: where its rows are and how to read them.
struct BmpLayout {
    int width = 0, height = 0, bits = 0;
    bool topDown = false;
    const uint8_t* pixels = nullptr;  // the first row in the file
    size_t stride = 0;
    uint32_t palette[256] = {};       // 0xAARRGGBB, for 1, 4 and 8 bits
    BmpField r, g, b, a;              // for 16 and 32 bits
    bool alphaMask = false;           // the header declares an alpha mask
    const uint8_t* Row(int y) const {  // y counted from the top
        return pixels + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    }
};

// 0, or a CFastPlane load error code (kErrBadHeader, kErrUnsupported,
// kErrBadSize, kErrTruncated). Sides above CFastPlane::kMaxSide and pictures
// above kBmpMaxPixels are refused.
constexpr int64_t kBmpMaxPixels = int64_t(1) << 26;
int ParseBmp(const uint8_t* data, size_t size, BmpLayout& out);
// The same checks for a file of size bytes of which only the first have are
// at hand: every header, bit field and palette byte lies within the first
// kBmpHeadBytes, so have = min(size, kBmpHeadBytes) is enough. out.pixels
// then points where the pixels would lie behind data; it is an offset, not
// to be read.
constexpr size_t kBmpHeadBytes = 2048;
int ParseBmpHead(const uint8_t* data, size_t have, size_t size, BmpLayout& out);

// The header declares an alpha mask and the pixels use it: at least one is
// not fully opaque and not every one is 0 (writers that leave the alpha byte
// zeroed are read as opaque).
bool BmpHasAlpha(const BmpLayout& bmp);

// Writes the picture into rows of the given plane type (pitch bytes apart,
// row 0 at the top). keepAlpha: the picture's alpha goes into the pixels
// (else every pixel is opaque).
void DecodeBmpInto(const BmpLayout& bmp, int surfaceType, bool keepAlpha, uint8_t* dst, size_t pitch);
