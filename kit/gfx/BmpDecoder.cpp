#include "BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "CFastPlane.h"

namespace {

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// One channel of a bit-field pixel, widened or narrowed to 8 bits.
struct Field {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    bool Set(uint32_t m) {
        mask = m;
        if (!m) return true;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
        // The mask must be one contiguous run of bits.
        uint64_t run = static_cast<uint64_t>(m) >> shift;
        return (run & (run + 1)) == 0;
    }
    int Get(uint32_t px, int absent) const {
        if (!mask) return absent;
        uint32_t v = (px & mask) >> shift;
        if (bits >= 8) return static_cast<int>(v >> (bits - 8));
        uint32_t maxv = (1u << bits) - 1;
        return static_cast<int>((v * 255 + maxv / 2) / maxv);
    }
};

}  // namespace

int DecodeBmp(const uint8_t* data, size_t size, BmpImage& out) {
    out = BmpImage();
    if (!data || size < 14 + 12) return CFastPlane::kErrBadHeader;
    if (data[0] != 'B' || data[1] != 'M') return CFastPlane::kErrBadHeader;
    uint32_t offBits = U32(data + 10);
    uint32_t hsize = U32(data + 14);
    if (hsize < 12 || hsize > size - 14) return CFastPlane::kErrBadHeader;
    const uint8_t* h = data + 14;

    int64_t width, height;
    int bits, compression = 0;
    uint32_t clrUsed = 0;
    bool core = hsize < 40;
    if (core) {
        if (hsize != 12) return CFastPlane::kErrBadHeader;
        width = U16(h + 4);
        height = static_cast<int16_t>(U16(h + 6));
        bits = static_cast<int>(U16(h + 10));
    } else {
        width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        bits = static_cast<int>(U16(h + 14));
        compression = static_cast<int>(U32(h + 16));
        clrUsed = U32(h + 32);
    }
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > CFastPlane::kMaxSide || height > CFastPlane::kMaxSide ||
        width * height > kBmpMaxPixels)
        return CFastPlane::kErrBadSize;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return CFastPlane::kErrUnsupported;

    // Bit fields: inside a 52+ byte header, else the 12 (16) bytes behind a
    // 40-byte one.
    Field fr, fg, fb, fa;
    bool alphaMask = false;
    size_t tableAt = 14 + hsize;
    if (compression == 3 || compression == 6) {
        if (bits != 16 && bits != 32) return CFastPlane::kErrUnsupported;
        const uint8_t* m;
        // The alpha mask is read only where the file has room for it: in a
        // 56+ byte header, or behind a short header for compression 6.
        bool withAlpha = hsize >= 56 || (compression == 6 && hsize < 52);
        if (hsize >= 52) {
            m = h + 40;
        } else {
            size_t n = compression == 6 ? 16 : 12;
            if (tableAt + n > size) return CFastPlane::kErrTruncated;
            m = data + tableAt;
            tableAt += n;
        }
        if (!fr.Set(U32(m)) || !fg.Set(U32(m + 4)) || !fb.Set(U32(m + 8))) return CFastPlane::kErrBadHeader;
        if (withAlpha) {
            if (!fa.Set(U32(m + 12))) return CFastPlane::kErrBadHeader;
            alphaMask = fa.mask != 0;
        }
    } else if (compression == 0) {
        if (bits == 16) { fr.Set(0x7C00); fg.Set(0x03E0); fb.Set(0x001F); }
        if (bits == 32) { fr.Set(0xFF0000); fg.Set(0xFF00); fb.Set(0xFF); }
    } else {
        return CFastPlane::kErrUnsupported;  // RLE4/RLE8, JPEG, PNG, CMYK...
    }

    uint32_t palette[256] = {};
    if (bits <= 8) {
        uint32_t maxColors = 1u << bits;
        size_t entry = core ? 3 : 4;
        uint32_t n = clrUsed ? clrUsed : maxColors;
        if (n > 256) return CFastPlane::kErrBadHeader;
        if (n > maxColors) n = maxColors;
        // Without a count (always so in the core header) the table runs up to
        // the pixels; a shorter table leaves the missing colours black.
        if (!clrUsed && offBits >= tableAt) n = static_cast<uint32_t>(std::min<size_t>(n, (offBits - tableAt) / entry));
        if (tableAt > size || (size - tableAt) / entry < n) return CFastPlane::kErrTruncated;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = data + tableAt + i * entry;
            palette[i] = 0xFF000000u | static_cast<uint32_t>(e[2]) << 16 | e[1] << 8 | e[0];
        }
        for (uint32_t i = n; i < 256; ++i) palette[i] = 0xFF000000u;
    }

    int64_t stride = ((width * bits + 31) / 32) * 4;
    int64_t lastRow = (width * bits + 7) / 8;
    if (offBits > size) return CFastPlane::kErrTruncated;
    if (static_cast<int64_t>(size - offBits) < stride * (height - 1) + lastRow) return CFastPlane::kErrTruncated;

    int w = static_cast<int>(width), hgt = static_cast<int>(height);
    out.argb.resize(static_cast<size_t>(w) * hgt);
    bool anyTranslucent = false, anyVisible = false;
    for (int y = 0; y < hgt; ++y) {
        const uint8_t* row = data + offBits + stride * (topDown ? y : hgt - 1 - y);
        uint32_t* dst = out.argb.data() + static_cast<size_t>(y) * w;
        switch (bits) {
            case 1:
                for (int x = 0; x < w; ++x) dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                for (int x = 0; x < w; ++x) dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                for (int x = 0; x < w; ++x) dst[x] = palette[row[x]];
                break;
            case 24:
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = row + x * 3;
                    dst[x] = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
                }
                break;
            default: {
                int n = bits / 8;
                for (int x = 0; x < w; ++x) {
                    uint32_t px = n == 2 ? U16(row + x * 2) : U32(row + x * 4);
                    int a = fa.Get(px, 255);
                    if (alphaMask) {
                        if (a < 255) anyTranslucent = true;
                        if (a > 0) anyVisible = true;
                    }
                    dst[x] = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(fr.Get(px, 0)) << 16 |
                             static_cast<uint32_t>(fg.Get(px, 0)) << 8 | static_cast<uint32_t>(fb.Get(px, 0));
                }
                break;
            }
        }
    }
    out.width = w;
    out.height = hgt;
    out.hasAlpha = alphaMask && anyTranslucent && anyVisible;
    if (alphaMask && !out.hasAlpha)
        for (auto& p : out.argb) p |= 0xFF000000u;
    return 0;
}
