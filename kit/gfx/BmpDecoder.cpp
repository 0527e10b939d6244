/*
 * Turns the bytes of a BMP file into rows of a plane's pixel type, in two stages. ParseBmpHead
 * checks the headers and fills a BmpLayout without reading a pixel; BmpHasAlpha can then scan the
 * pixels through that layout, and DecodeBmpInto writes them into rows its caller has already
 * sized. The layout must come from a parse that returned 0, because the later stages use its
 * pointer, stride and masks without checking them again. It only borrows the file's bytes, so they
 * must outlive it.
 */
#include "BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "CFastPlane.h"
#include "PixelFormat.h"

namespace {

// Put together byte by byte, low byte first, so neither the host's byte order nor the alignment of
// p matters.
uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The top byte is widened to unsigned before its shift; as an int, 0x80 or more shifted by 24
// would run into the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

// A zero mask succeeds and means the channel is absent: Get then returns its caller's default and
// reads neither shift nor bits.
bool BmpField::Set(uint32_t m) {
    mask = m;
    if (!m) return true;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
    // The mask must be one contiguous run of bits.
    uint64_t run = static_cast<uint64_t>(m) >> shift;
    // Adding 1 to a run of ones carries clean through it: 0x1F + 1 = 0x20 shares no bit with 0x1F.
    // A gap stops the carry: binary 101 + 1 = 110 still shares the top bit.
    return (run & (run + 1)) == 0;
}

int ParseBmp(const uint8_t* data, size_t size, BmpLayout& out) { return ParseBmpHead(data, size, size, out); }

// Reads no byte past the 14-byte file header, a header of at most 124 bytes,
// 16 bytes of bit fields and 256 four-byte palette entries: 1178 bytes in all.
int ParseBmpHead(const uint8_t* data, size_t have, size_t size, BmpLayout& out) {
    out = BmpLayout();
    // The smallest file is a 14-byte file header and a 12-byte core header. The test on have
    // demands the whole file or its first kBmpHeadBytes, which is why the reads below need
    // checking against size alone.
    if (!data || size < 14 + 12 || have < std::min(size, kBmpHeadBytes)) return CFastPlane::kErrBadHeader;
    if (data[0] != 'B' || data[1] != 'M') return CFastPlane::kErrBadHeader;
    uint32_t offBits = U32(data + 10);
    uint32_t hsize = U32(data + 14);
    // Compared with size - 14, not by adding to hsize, so that a huge hsize cannot wrap around.
    if (hsize < 12 || hsize > size - 14) return CFastPlane::kErrBadHeader;
    const uint8_t* h = data + 14;

    // In 64 bits, negating a height of -2^31 and multiplying the two sides cannot overflow.
    int64_t width, height;
    int bits, compression = 0;
    uint32_t clrUsed = 0;
    bool core = hsize < 40;
    if (core) {
        // Below 40 bytes only the 12-byte layout is known; sizes 13 to 39 are refused.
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
    BmpField& fr = out.r;
    BmpField& fg = out.g;
    BmpField& fb = out.b;
    BmpField& fa = out.a;
    bool alphaMask = false;
    // Where the data behind the header begins: first the bit fields, if they are not inside the
    // header, then the palette.
    size_t tableAt = 14 + hsize;
    if (compression == 3 || compression == 6) {
        if (bits != 16 && bits != 32) return CFastPlane::kErrUnsupported;
        const uint8_t* m;
        // The alpha mask is read only where the file has room for it: in a
        // 56+ byte header, or behind a short header for compression 6.
        bool withAlpha = hsize >= 56 || (compression == 6 && hsize < 52);
        if (hsize >= 52) {
            // Bytes 40 to 51 of a long header hold the three colour masks and 52 to 55 the alpha
            // mask, hence the 56 in withAlpha.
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
            // An alpha mask that is present but 0 counts as no alpha.
            alphaMask = fa.mask != 0;
        }
    } else if (compression == 0) {
        // Plain 16-bit pixels are 5-5-5. The spare top bit, like the spare byte at 32 bits, is not
        // taken for alpha, since fa stays empty.
        if (bits == 16) { fr.Set(0x7C00); fg.Set(0x03E0); fb.Set(0x001F); }
        if (bits == 32) { fr.Set(0xFF0000); fg.Set(0xFF00); fb.Set(0xFF); }
    } else {
        return CFastPlane::kErrUnsupported;  // RLE4/RLE8, JPEG, PNG, CMYK...
    }

    uint32_t* palette = out.palette;
    if (bits <= 8) {
        uint32_t maxColors = 1u << bits;
        size_t entry = core ? 3 : 4;
        uint32_t n = clrUsed ? clrUsed : maxColors;
        if (n > 256) return CFastPlane::kErrBadHeader;
        // A count above what the depth can index is cut, not refused: a 4-bit file naming 200
        // colours has 16 read.
        if (n > maxColors) n = maxColors;
        // Without a count (always so in the core header) the table runs up to
        // the pixels; a shorter table leaves the missing colours black.
        if (!clrUsed && offBits >= tableAt) n = static_cast<uint32_t>(std::min<size_t>(n, (offBits - tableAt) / entry));
        // tableAt is tested first so that the subtraction cannot wrap.
        if (tableAt > size || (size - tableAt) / entry < n) return CFastPlane::kErrTruncated;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = data + tableAt + i * entry;
            // Entries lie blue, green, red; the fourth byte of the longer entry is ignored and the
            // colour made opaque.
            palette[i] = 0xFF000000u | static_cast<uint32_t>(e[2]) << 16 | e[1] << 8 | e[0];
        }
        // Decode encodes all 256 entries and an 8-bit pixel can name any of them, so none may stay
        // transparent.
        for (uint32_t i = n; i < 256; ++i) palette[i] = 0xFF000000u;
    }

    // File rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, which take 8 words or
    // 32 bytes, while lastRow counts the 30 bytes in use.
    int64_t stride = ((width * bits + 31) / 32) * 4;
    int64_t lastRow = (width * bits + 7) / 8;
    if (offBits > size) return CFastPlane::kErrTruncated;
    if (static_cast<int64_t>(size - offBits) < stride * (height - 1) + lastRow) return CFastPlane::kErrTruncated;

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bits = bits;
    out.topDown = topDown;
    out.pixels = data + offBits;
    out.stride = static_cast<size_t>(stride);
    out.alphaMask = alphaMask;
    return 0;
}

// All pixels at 255 leave anyTranslucent false and all at 0 leave anyVisible false, so both answer
// no. A single pixel at 128 sets both flags.
bool BmpHasAlpha(const BmpLayout& bmp) {
    if (!bmp.alphaMask || (bmp.bits != 16 && bmp.bits != 32)) return false;
    bool anyTranslucent = false, anyVisible = false;
    for (int y = 0; y < bmp.height; ++y) {
        const uint8_t* row = bmp.Row(y);
        for (int x = 0; x < bmp.width; ++x) {
            int a = bmp.a.Get(bmp.bits == 16 ? U16(row + x * 2) : U32(row + x * 4), 255);
            if (a < 255) anyTranslucent = true;
            if (a > 0) anyVisible = true;
        }
        if (anyTranslucent && anyVisible) return true;
    }
    return false;
}

namespace {

using namespace kitgfx;

template <int T>
constexpr int kBpp = T == 2 ? 1 : (T == 3 || T == 4) ? 2 : (T == 5 || T == 6) ? 3 : 4;

// Goes through memcpy or single bytes, so p needs no alignment, and a three-byte pixel never
// spills into its neighbour.
template <int T>
inline void Put(uint8_t* p, uint32_t v) {
    if constexpr (kBpp<T> == 1) p[0] = static_cast<uint8_t>(v);
    else if constexpr (kBpp<T> == 2) { uint16_t s = static_cast<uint16_t>(v); std::memcpy(p, &s, 2); }
    else if constexpr (kBpp<T> == 3) { p[0] = v & 255; p[1] = (v >> 8) & 255; p[2] = (v >> 16) & 255; }
    else std::memcpy(p, &v, 4);
}

template <int T>
inline uint32_t Encode(uint32_t argb, bool keepAlpha) {
    return EncodePixel(T, argb >> 16 & 255, argb >> 8 & 255, argb & 255, keepAlpha ? static_cast<int>(argb >> 24) : 255);
}

// One loop per pairing of file depth and plane type: the pixel's format is
// settled before the first pixel.
template <int T>
void Decode(const BmpLayout& bmp, bool keepAlpha, uint8_t* dst, size_t pitch) {
    const int w = bmp.width;
    if (bmp.bits <= 8) {
        // The palette is encoded once; each pixel is then one look-up.
        uint32_t pal[256];
        for (int i = 0; i < 256; ++i) pal[i] = Encode<T>(bmp.palette[i], false);
        for (int y = 0; y < bmp.height; ++y, dst += pitch) {
            const uint8_t* row = bmp.Row(y);
            switch (bmp.bits) {
                // The leftmost pixel is the top bit of its byte: x = 9 reads row[1] shifted right
                // by 6.
                case 1: for (int x = 0; x < w; ++x) Put<T>(dst + x * kBpp<T>, pal[(row[x >> 3] >> (7 - (x & 7))) & 1]); break;
                // Even columns sit in the high half of the byte, odd ones in the low half.
                case 4: for (int x = 0; x < w; ++x) Put<T>(dst + x * kBpp<T>, pal[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]); break;
                default: for (int x = 0; x < w; ++x) Put<T>(dst + x * kBpp<T>, pal[row[x]]); break;
            }
        }
        return;
    }
    if (bmp.bits == 24) {
        for (int y = 0; y < bmp.height; ++y, dst += pitch) {
            const uint8_t* p = bmp.Row(y);
            uint8_t* d = dst;
            for (int x = 0; x < w; ++x, p += 3, d += kBpp<T>)
                Put<T>(d, EncodePixel(T, p[2], p[1], p[0], 255));
        }
        return;
    }
    // Bit fields; without an alpha channel in use the pixels are opaque.
    const bool alpha = keepAlpha && bmp.alphaMask;
    const int n = bmp.bits / 8;
    for (int y = 0; y < bmp.height; ++y, dst += pitch) {
        const uint8_t* row = bmp.Row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t px = n == 2 ? U16(row + x * 2) : U32(row + x * 4);
            Put<T>(dst + x * kBpp<T>, EncodePixel(T, bmp.r.Get(px, 0), bmp.g.Get(px, 0), bmp.b.Get(px, 0),
                                                   alpha ? bmp.a.Get(px, 255) : 255));
        }
    }
}

}  // namespace

// dst must have room for bmp.height rows of bmp.width pixels. A type not listed here leaves it
// untouched.
void DecodeBmpInto(const BmpLayout& bmp, int surfaceType, bool keepAlpha, uint8_t* dst, size_t pitch) {
    switch (surfaceType) {
        case 2: Decode<2>(bmp, keepAlpha, dst, pitch); break;
        case 3: Decode<3>(bmp, keepAlpha, dst, pitch); break;
        case 4: Decode<4>(bmp, keepAlpha, dst, pitch); break;
        case 5: Decode<5>(bmp, keepAlpha, dst, pitch); break;
        case 6: Decode<6>(bmp, keepAlpha, dst, pitch); break;
        case 7: Decode<7>(bmp, keepAlpha, dst, pitch); break;
        case 8: Decode<8>(bmp, keepAlpha, dst, pitch); break;
        case 10: Decode<10>(bmp, keepAlpha, dst, pitch); break;
        case 11: Decode<11>(bmp, keepAlpha, dst, pitch); break;
        case 12: Decode<12>(bmp, keepAlpha, dst, pitch); break;
        case 13: Decode<13>(bmp, keepAlpha, dst, pitch); break;
        default: break;
    }
}
