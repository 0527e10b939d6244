#include "XrgbConvert.h"

#include <cstring>
#include <vector>

#include "PixelFormat.h"

namespace kitgfx {

namespace {

// Every 16-bit value of a type, widened as DecodePixel widens it.
const uint32_t* Table16(int type) {
    auto build = [](int t) {
        std::vector<uint32_t> v(65536);
        for (uint32_t i = 0; i < 65536; ++i) v[i] = DecodePixel(t, i) & 0xFFFFFF;
        return v;
    };
    static const std::vector<uint32_t> t565 = build(kType565), t555 = build(kType555);
    return type == kType555 ? t555.data() : t565.data();
}

}  // namespace

void ConvertToXrgb(int type, const uint8_t* src, size_t srcPitch, int w, int h, uint32_t* dst, size_t dstPitch) {
    const size_t n = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        switch (type) {
            case kType565: case kType555: case kType565A: case kType555A: {
                const uint32_t* t = Table16(type == kType555 || type == kType555A ? kType555 : kType565);
                const int bpp = type >= kType565A ? 4 : 2;
                for (size_t x = 0; x < n; ++x) {
                    uint16_t p;
                    std::memcpy(&p, src + x * bpp, 2);
                    dst[x] = t[p];
                }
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
