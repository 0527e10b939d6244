// Reads a Windows BMP file held in memory into 0xAARRGGBB pixels, top row
// first. Read: 1, 4 and 8 bits with a palette, 16 bits (5-5-5 or bit fields),
// 24 bits, 32 bits (x8-8-8 or bit fields); the core (12-byte) header and the
// 40/52/56/64/108/124-byte info headers; bottom-up and top-down rows.
// Refused as unsupported: RLE, embedded JPEG/PNG, 2-bit and other depths.
// Every offset and length is checked against the buffer, and the pixel array
// must lie wholly inside it (the last row may lack its padding) before
// anything is allocated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct BmpImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // width * height, row 0 at the top
    // The header declares an alpha mask and the pixels use it: at least one is
    // not fully opaque and not every one is 0 (writers that leave the alpha
    // byte zeroed are read as opaque).
    bool hasAlpha = false;
};

// 0, or a CFastPlane load error code (kErrBadHeader, kErrUnsupported,
// kErrBadSize, kErrTruncated). Sides above CFastPlane::kMaxSide and pictures
// above kBmpMaxPixels are refused.
constexpr int64_t kBmpMaxPixels = int64_t(1) << 26;
int DecodeBmp(const uint8_t* data, size_t size, BmpImage& out);
