#include "XrgbConvert.h"

#include <cstring>

#include "PixelFormat.h"

namespace kitgfx {

namespace {

// A 16-bit pixel's high and low bytes widen independently: red comes from
// the high byte, blue from the low one, and green's widened bits from each
// byte land on bits of their own. So two tables of 256 (which stay in the
// first-level cache) give every value exactly as DecodePixel widens it.
struct Table16 {
    uint32_t hi[256], lo[256];
    explicit Table16(int t) {
        for (uint32_t i = 0; i < 256; ++i) {
            hi[i] = DecodePixel(t, i << 8) & 0xFFFFFF;
            lo[i] = DecodePixel(t, i) & 0xFFFFFF;
        }
    }
};

const Table16& TableFor(int type) {
    static const Table16 t565(kType565), t555(kType555);
    return type == kType555 || type == kType555A ? t555 : t565;
}

}  // namespace

void ConvertToXrgb(int type, const uint8_t* src, size_t srcPitch, int w, int h, uint32_t* dst, size_t dstPitch) {
    const size_t n = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        switch (type) {
            case kType565: case kType555: case kType565A: case kType555A: {
                const Table16& t = TableFor(type);
                const int bpp = type >= kType565A ? 4 : 2;
                for (size_t x = 0; x < n; ++x) dst[x] = t.hi[src[x * bpp + 1]] | t.lo[src[x * bpp]];
                break;
            }
            case kTypeBGRX: case kTypeBGRA:
                for (size_t x = 0; x < n; ++x) {
                    uint32_t v;
                    std::memcpy(&v, src + x * 4, 4);
                    dst[x] = v & 0xFFFFFF;
                }
                break;
            case kTypeRGBX: case kTypeRGBA:
                for (size_t x = 0; x < n; ++x) {
                    const uint8_t* p = src + x * 4;
                    dst[x] = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
                }
                break;
            case kTypeBGR24:
                for (size_t x = 0; x < n; ++x) {
                    const uint8_t* p = src + x * 3;
                    dst[x] = static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
                }
                break;
            case kTypeRGB24:
                for (size_t x = 0; x < n; ++x) {
                    const uint8_t* p = src + x * 3;
                    dst[x] = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
                }
                break;
            default:
                for (size_t x = 0; x < n; ++x) dst[x] = src[x] * 0x010101u;
                break;
        }
    }
}

}  // namespace kitgfx
