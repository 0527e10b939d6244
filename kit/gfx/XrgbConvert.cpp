#include "XrgbConvert.h"

#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "PixelFormat.h"

namespace kitgfx {

namespace {

// A 16-bit pixel's high and low bytes widen independently: red comes from
// the high byte, blue from the low one, and green's widened bits from each
// byte land on bits of their own. So two tables of 256 (which stay in the
// first-level cache) give every value exactly as DecodePixel widens it.
struct Table16 {
    uint32_t hi[256], lo[256];
    Table16(int t, bool redLow) {
        for (uint32_t i = 0; i < 256; ++i) {
            hi[i] = DecodePixel(t, i << 8) & 0xFFFFFF;
            lo[i] = DecodePixel(t, i) & 0xFFFFFF;
            if (redLow) {
                hi[i] = SwapRedBlue(hi[i]);
                lo[i] = SwapRedBlue(lo[i]);
            }
        }
    }
    static uint32_t SwapRedBlue(uint32_t v) { return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF); }
};

template <bool kRedLow>
const Table16& TableFor(int type) {
    static const Table16 t565(kType565, kRedLow), t555(kType555, kRedLow);
    return type == kType555 || type == kType555A ? t555 : t565;
}

#if defined(__x86_64__)
// Sixteen at a time where the processor has the wider vectors: the frame is
// widened every frame, and this is most of what presenting it costs here.
template <bool kRedLow>
__attribute__((target("avx2"))) size_t Widen565Avx2(const uint8_t* src, uint32_t* dst, size_t n) {
    size_t x = 0;
    const __m256i m5 = _mm256_set1_epi16(31), m6 = _mm256_set1_epi16(63);
    for (; x + 16 <= n; x += 16) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x * 2));
        __m256i r = _mm256_and_si256(_mm256_srli_epi16(p, 11), m5);
        __m256i g = _mm256_and_si256(_mm256_srli_epi16(p, 5), m6);
        __m256i b = _mm256_and_si256(p, m5);
        r = _mm256_or_si256(_mm256_slli_epi16(r, 3), _mm256_srli_epi16(r, 2));
        g = _mm256_or_si256(_mm256_slli_epi16(g, 2), _mm256_srli_epi16(g, 4));
        b = _mm256_or_si256(_mm256_slli_epi16(b, 3), _mm256_srli_epi16(b, 2));
        if (kRedLow) std::swap(r, b);
        __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
        // The unpacks work within each half: lo holds pixels 0-3 and 8-11, hi 4-7 and 12-15.
        __m256i lo = _mm256_unpacklo_epi16(gb, r), hi = _mm256_unpackhi_epi16(gb, r);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return x;
}
#endif

// The back plane's own type, eight pixels at a time with the same widening;
// returns how many were done.
template <bool kRedLow>
size_t Widen565(const uint8_t* src, uint32_t* dst, size_t n) {
    size_t x = 0;
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) x = Widen565Avx2<kRedLow>(src, dst, n);
#endif
#if defined(__SSE2__)
    const __m128i m5 = _mm_set1_epi16(31), m6 = _mm_set1_epi16(63);
    for (; x + 8 <= n; x += 8) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * 2));
        __m128i r = _mm_and_si128(_mm_srli_epi16(p, 11), m5);
        __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), m6);
        __m128i b = _mm_and_si128(p, m5);
        r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        g = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        if (kRedLow) std::swap(r, b);
        __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi16(gb, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_unpackhi_epi16(gb, r));
    }
#else
    (void)src;
    (void)dst;
    (void)n;
#endif
    return x;
}

template <bool kRedLow>
void Convert(int type, const uint8_t* src, size_t srcPitch, int w, int h, uint32_t* dst, size_t dstPitch) {
    const size_t n = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        switch (type) {
            case kType565: case kType555: case kType565A: case kType555A: {
                const Table16& t = TableFor<kRedLow>(type);
                const int bpp = type >= kType565A ? 4 : 2;
                size_t x = type == kType565 ? Widen565<kRedLow>(src, dst, n) : 0;
                for (; x < n; ++x) dst[x] = t.hi[src[x * bpp + 1]] | t.lo[src[x * bpp]];
                continue;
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
        // Only the 16-bit types are presented every frame; the rest are turned round afterwards.
        if (kRedLow)
            for (size_t x = 0; x < n; ++x) dst[x] = Table16::SwapRedBlue(dst[x]);
    }
}

}  // namespace

void ConvertToXrgb(int type, const uint8_t* src, size_t srcPitch, int w, int h, uint32_t* dst, size_t dstPitch) {
    Convert<false>(type, src, srcPitch, w, h, dst, dstPitch);
}

void ConvertToXbgr(int type, const uint8_t* src, size_t srcPitch, int w, int h, uint32_t* dst, size_t dstPitch) {
    Convert<true>(type, src, srcPitch, w, h, dst, dstPitch);
}

}  // namespace kitgfx
