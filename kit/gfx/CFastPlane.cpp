// Planes and their blitters. The hot cases (a source of the destination's own
// type without alpha: what every sprite and background of a frame is) run
// per-row kernels specialised on the pixel format; every other pairing goes
// through a row of 0xAARRGGBB pixels. The format is chosen once per blit,
// never per pixel.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif
#include "CFastPlane.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "BmpDecoder.h"
#include "CDataFile.h"
#include "ClipBlit.h"
#include "PixelFormat.h"
#include "Prefetcher.h"
#include "RegularFile.h"

using namespace kitgfx;

namespace {

// The back plane's pixel type, shared by all planes. It is the default for Create and for decoded
// pictures that need no alpha.
int g_displayType = kType565;

// A decode's outcome depends on the file, the load flag and the back plane's type.
std::string PrefetchKey(const std::string& file, int flag, int type) {
    // The newlines keep a file name that ends in a digit from running into the flag. As the type
    // is part of the key, a picture decoded for the old display type is not picked up after a
    // change.
    return file + '\n' + std::to_string(flag) + '\n' + std::to_string(type);
}

// A local static is built on first use, inside the first plane's constructor, and therefore
// outlives that plane even when the plane is itself a global.
std::set<CFastPlane*>& Registry() {
    static std::set<CFastPlane*> planes;
    return planes;
}

// Opaque copies; Keyed copies all but key pixels; Blend weighs by p / 256 and ignores the key;
// BlendKeyed weighs by p / 255 and skips it; Add adds p / 255 of the source and stops at each
// channel's maximum.
enum class Op { Opaque, Keyed, Blend, BlendKeyed, Add };

// ---- same-format kernels ----------------------------------------------------
// Channel layouts of the 16-bit formats: shifts and maxima of r, g, b.
template <int RS, int GS, int RM, int GM, int BM>
struct Fmt16 {
    using T = uint16_t;
    // Blue has no shift because it starts at bit 0 in both layouts.
    static constexpr int kRS = RS, kGS = GS, kRM = RM, kGM = GM, kBM = BM;
};
using F565 = Fmt16<11, 5, 31, 63, 31>;
using F555 = Fmt16<10, 5, 31, 31, 31>;

// The weights a and 255 - a add up to 255, so the ends 0 and 255 give d and s themselves. Channels
// are mixed at their own five or six bits, without widening to eight.
template <class F>
inline uint16_t Mix16(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t na = 255 - a;
    uint32_t r = Div255(((s >> F::kRS) & F::kRM) * a + ((d >> F::kRS) & F::kRM) * na);
    uint32_t g = Div255(((s >> F::kGS) & F::kGM) * a + ((d >> F::kGS) & F::kGM) * na);
    uint32_t b = Div255((s & F::kBM) * a + (d & F::kBM) * na);
    return static_cast<uint16_t>(r << F::kRS | g << F::kGS | b);
}
// Here the weights add up to 256, so a shift does the division: 31 over 0 at a = 128 gives 31 *
// 128 >> 8 = 15.
template <class F>
inline uint16_t Mix16_256(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t na = 256 - a;
    uint32_t r = (((s >> F::kRS) & F::kRM) * a + ((d >> F::kRS) & F::kRM) * na) >> 8;
    uint32_t g = (((s >> F::kGS) & F::kGM) * a + ((d >> F::kGS) & F::kGM) * na) >> 8;
    uint32_t b = ((s & F::kBM) * a + (d & F::kBM) * na) >> 8;
    return static_cast<uint16_t>(r << F::kRS | g << F::kGS | b);
}
// The source is scaled first and the sum capped after: 20 + 20 in a five-bit channel gives 31 and
// does not spill into the channel above.
template <class F>
inline uint16_t Add16(uint32_t s, uint32_t d, uint32_t f) {
    uint32_t sr = (s >> F::kRS) & F::kRM, sg = (s >> F::kGS) & F::kGM, sb = s & F::kBM;
    if (f != 255) { sr = Div255(sr * f); sg = Div255(sg * f); sb = Div255(sb * f); }
    uint32_t r = std::min<uint32_t>(sr + ((d >> F::kRS) & F::kRM), F::kRM);
    uint32_t g = std::min<uint32_t>(sg + ((d >> F::kGS) & F::kGM), F::kGM);
    uint32_t b = std::min<uint32_t>(sb + (d & F::kBM), F::kBM);
    return static_cast<uint16_t>(r << F::kRS | g << F::kGS | b);
}


#if defined(__SSE2__)
// Eight RGB565/RGB555 pixels or four 32-bit pixels at a time. The arithmetic
// is the scalar kernels' exactly (rows narrower than a vector run the scalar
// code).
inline __m128i Div255x16(__m128i x) {
    // Divides each lane by 255 without a division. 65025 (255 * 255) gives (65025 + 1 + 254) >> 8
    // = 255, and 254 gives 255 >> 8 = 0. That is also the largest input the callers form, so the
    // unsigned 16-bit lane does not overflow.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
// Works bit by bit, so each lane of isKey must be all ones or all zeros, as the compare
// instructions leave it.
inline __m128i Select(__m128i isKey, __m128i keep, __m128i put) {
    return _mm_or_si128(_mm_and_si128(isKey, keep), _mm_andnot_si128(isKey, put));
}

// mode 0: s*a/255 + d*(255-a)/255; 1: (s*a + d*(256-a))/256; 2: min(d + s*a/255, max)
template <class F, int Mode>
inline __m128i Op16x8(__m128i s, __m128i d, __m128i a, __m128i na) {
    const __m128i mr = _mm_set1_epi16(F::kRM), mg = _mm_set1_epi16(F::kGM), mb = _mm_set1_epi16(F::kBM);
    __m128i sr = _mm_and_si128(_mm_srli_epi16(s, F::kRS), mr), dr = _mm_and_si128(_mm_srli_epi16(d, F::kRS), mr);
    __m128i sg = _mm_and_si128(_mm_srli_epi16(s, F::kGS), mg), dg = _mm_and_si128(_mm_srli_epi16(d, F::kGS), mg);
    __m128i sb = _mm_and_si128(s, mb), db = _mm_and_si128(d, mb);
    __m128i r, g, b;
    if (Mode == 0) {
        // The sum fits its lane: the weights add up to 255 and a channel is at most 63, so it
        // reaches 63 * 255 = 16065.
        r = Div255x16(_mm_add_epi16(_mm_mullo_epi16(sr, a), _mm_mullo_epi16(dr, na)));
        g = Div255x16(_mm_add_epi16(_mm_mullo_epi16(sg, a), _mm_mullo_epi16(dg, na)));
        b = Div255x16(_mm_add_epi16(_mm_mullo_epi16(sb, a), _mm_mullo_epi16(db, na)));
    } else if (Mode == 1) {
        r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sr, a), _mm_mullo_epi16(dr, na)), 8);
        g = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sg, a), _mm_mullo_epi16(dg, na)), 8);
        b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sb, a), _mm_mullo_epi16(db, na)), 8);
    } else {
        // All lanes of a hold the same factor, so lane 0 speaks for them. At 255 there is nothing
        // to scale.
        if (_mm_extract_epi16(a, 0) != 255) {
            sr = Div255x16(_mm_mullo_epi16(sr, a));
            sg = Div255x16(_mm_mullo_epi16(sg, a));
            sb = Div255x16(_mm_mullo_epi16(sb, a));
        }
        // The signed minimum is good enough, since two channels add up to 126 at most.
        r = _mm_min_epi16(_mm_add_epi16(sr, dr), mr);
        g = _mm_min_epi16(_mm_add_epi16(sg, dg), mg);
        b = _mm_min_epi16(_mm_add_epi16(sb, db), mb);
    }
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, F::kRS), _mm_slli_epi16(g, F::kGS)), b);
}

// Returns how many pixels were done: all of them, or none when n < 8.
template <class F, int Mode>
int Row16Simd(uint16_t* d, const uint16_t* s, int n, uint32_t key, int p) {
    const __m128i a = _mm_set1_epi16(static_cast<short>(p));
    const __m128i na = _mm_set1_epi16(static_cast<short>(Mode == 1 ? 256 - p : 255 - p));
    // Tested on the full 32 bits: cut to 16, the value 0x10000 that switches keying off would look
    // like a key of 0.
    const bool keyed = key <= 0xFFFF;
    const __m128i k = _mm_set1_epi16(static_cast<short>(key));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i r = Op16x8<F, Mode>(sv, dv, a, na);
        if (keyed) r = Select(_mm_cmpeq_epi16(sv, k), dv, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    }
    if (i < n && n >= 8) {
        // The last vector ends with the row; its lanes done above are
        // final already and keep what they hold, so no pixel is mixed twice.
        const int at = n - 8;
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
        __m128i r = Op16x8<F, Mode>(sv, dv, a, na);
        if (keyed) r = Select(_mm_cmpeq_epi16(sv, k), dv, r);
        // With n = 11 the loop did columns 0 to 7, so i = 8 and at = 3: lanes 0 to 4 are columns 3
        // to 7 and keep what they hold, and lanes 5 to 7 are new.
        r = Select(_mm_cmplt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(static_cast<short>(i - at))), dv, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), r);
        i = n;
    }
    return i;
}

// 32-bit: every byte a channel (the spare byte is 0 in both and stays 0).
template <int Mode>
inline __m128i Op32Half(__m128i s, __m128i d, __m128i a, __m128i na) {
    // Bytes arrive widened to 16-bit lanes. The sums reach 255 * 255 = 65025, or 255 * 256 = 65280
    // in mode 1, which fit because the multiplication and the shifts take the lanes as unsigned.
    if (Mode == 0) return Div255x16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na)));
    if (Mode == 1) return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na)), 8);
    // Mode 2 only scales the source here; Op32x4 adds the destination afterwards, in bytes that
    // saturate.
    return Div255x16(_mm_mullo_epi16(s, a));
}

template <int Mode>
inline __m128i Op32x4(__m128i sv, __m128i dv, __m128i a, __m128i na, int p) {
    // At full strength one saturating byte addition does all four pixels, with no widening.
    if (Mode == 2 && p == 255) return _mm_adds_epu8(sv, dv);
    const __m128i z = _mm_setzero_si128();
    __m128i lo = Op32Half<Mode>(_mm_unpacklo_epi8(sv, z), _mm_unpacklo_epi8(dv, z), a, na);
    __m128i hi = Op32Half<Mode>(_mm_unpackhi_epi8(sv, z), _mm_unpackhi_epi8(dv, z), a, na);
    __m128i r = _mm_packus_epi16(lo, hi);
    if (Mode == 2) r = _mm_adds_epu8(r, dv);
    return r;
}

template <int Mode>
int Row32Simd(uint32_t* d, const uint32_t* s, int n, uint32_t key, int p) {
    const __m128i a = _mm_set1_epi16(static_cast<short>(p));
    const __m128i na = _mm_set1_epi16(static_cast<short>(Mode == 1 ? 256 - p : 255 - p));
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    // All ones switches keying off. No pixel of these formats equals it, because their spare byte
    // is 0.
    const bool keyed = key != 0xFFFFFFFFu;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i r = Op32x4<Mode>(sv, dv, a, na, p);
        if (keyed) r = Select(_mm_cmpeq_epi32(sv, k), dv, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    }
    if (i < n && n >= 4) {
        // As in Row16Simd: the last vector ends with the row, its lanes done
        // above kept as they are.
        const int at = n - 4;
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
        __m128i r = Op32x4<Mode>(sv, dv, a, na, p);
        if (keyed) r = Select(_mm_cmpeq_epi32(sv, k), dv, r);
        r = Select(_mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(i - at)), dv, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), r);
        i = n;
    }
    return i;
}
#endif

template <class F>
void Row16(Op op, uint16_t* __restrict d, const uint16_t* __restrict s, int n, uint32_t key, int p) {
#if defined(__SSE2__)
    if (op == Op::BlendKeyed || op == Op::Blend || op == Op::Add) {
        // The op picks the arithmetic: mode 0 divides by 255, mode 1 by 256, mode 2 adds. Blend
        // ignores the key, so any key that fits in 16 bits is replaced by 0x10000 on its way in.
        int done = op == Op::BlendKeyed ? Row16Simd<F, 0>(d, s, n, key, p)
                 : op == Op::Blend      ? Row16Simd<F, 1>(d, s, n, key > 0xFFFF ? key : 0x10000u, p)
                                        : Row16Simd<F, 2>(d, s, n, key, p);
        // done is n or 0: rows of eight pixels or more are finished here, shorter ones go on to
        // the scalar code.
        d += done;
        s += done;
        n -= done;
        if (n == 0) return;
    }
#endif
    // A key above 0xFFFF (keying off) matches no pixel.
    if (key > 0xFFFF) {
        // With keying off a keyed copy is a plain one.
        if (op == Op::Keyed) op = Op::Opaque;
        if (op == Op::BlendKeyed) {
            for (int i = 0; i < n; ++i) d[i] = Mix16<F>(s[i], d[i], static_cast<uint32_t>(p));
            return;
        }
        if (op == Op::Add) {
            for (int i = 0; i < n; ++i) d[i] = Add16<F>(s[i], d[i], static_cast<uint32_t>(p));
            return;
        }
    }
    switch (op) {
        // d and s do not overlap, as memcpy and __restrict demand: a plane drawn onto itself is
        // read from a copy that Run makes.
        case Op::Opaque: std::memcpy(d, s, static_cast<size_t>(n) * 2); break;
        case Op::Keyed: {
            uint16_t k = static_cast<uint16_t>(key);
            // Every pixel is stored, key or not, which keeps the loop free of branches and open to
            // vectorising.
            for (int i = 0; i < n; ++i) d[i] = s[i] != k ? s[i] : d[i];
            break;
        }
        case Op::Blend:
            for (int i = 0; i < n; ++i) d[i] = Mix16_256<F>(s[i], d[i], static_cast<uint32_t>(p));
            break;
        case Op::BlendKeyed: {
            uint16_t k = static_cast<uint16_t>(key);
            for (int i = 0; i < n; ++i) {
                uint16_t m = Mix16<F>(s[i], d[i], static_cast<uint32_t>(p));
                d[i] = s[i] != k ? m : d[i];
            }
            break;
        }
        case Op::Add: {
            uint16_t k = static_cast<uint16_t>(key);
            for (int i = 0; i < n; ++i) {
                uint16_t m = Add16<F>(s[i], d[i], static_cast<uint32_t>(p));
                d[i] = s[i] != k ? m : d[i];
            }
            break;
        }
    }
}

// 32-bit formats 7 and 8: three colour bytes and a spare byte that stays 0
// (0 blended or added with 0 is 0, so the byte arithmetic runs over all four).
void Row32(Op op, uint32_t* __restrict d, const uint32_t* __restrict s, int n, uint32_t key, int p) {
#if defined(__SSE2__)
    if (op == Op::BlendKeyed || op == Op::Blend || op == Op::Add) {
        // Blend gets the all-ones key, since it takes no notice of colour keys.
        int done = op == Op::BlendKeyed ? Row32Simd<0>(d, s, n, key, p)
                 : op == Op::Blend      ? Row32Simd<1>(d, s, n, 0xFFFFFFFFu, p)
                                        : Row32Simd<2>(d, s, n, key, p);
        d += done;
        s += done;
        n -= done;
        if (n == 0) return;
    }
#endif
    switch (op) {
        case Op::Opaque: std::memcpy(d, s, static_cast<size_t>(n) * 4); break;
        case Op::Keyed:
            for (int i = 0; i < n; ++i) d[i] = s[i] != key ? s[i] : d[i];
            break;
        case Op::Blend: {
            uint32_t a = static_cast<uint32_t>(p), na = 256 - a;
            for (int i = 0; i < n; ++i) {
                uint32_t sv = s[i], dv = d[i];
                // Red and blue are mixed together: the weights add up to 256, so each sum is at
                // most 65280 and never carries into the other.
                uint32_t rb = ((sv & 0xFF00FF) * a + (dv & 0xFF00FF) * na) >> 8 & 0xFF00FF;
                uint32_t g = ((sv & 0xFF00) * a + (dv & 0xFF00) * na) >> 8 & 0xFF00;
                d[i] = rb | g;
            }
            break;
        }
        case Op::BlendKeyed: {
            uint32_t a = static_cast<uint32_t>(p), na = 255 - a;
            for (int i = 0; i < n; ++i) {
                uint32_t sv = s[i], dv = d[i];
                // Div255 takes one value at a time, so the channels cannot share a multiplication
                // as they do for Blend.
                uint32_t b = Div255((sv & 255) * a + (dv & 255) * na);
                uint32_t g = Div255((sv >> 8 & 255) * a + (dv >> 8 & 255) * na);
                uint32_t r = Div255((sv >> 16 & 255) * a + (dv >> 16 & 255) * na);
                uint32_t m = r << 16 | g << 8 | b;
                d[i] = sv != key ? m : dv;
            }
            break;
        }
        case Op::Add: {
            uint32_t f = static_cast<uint32_t>(p);
            for (int i = 0; i < n; ++i) {
                uint32_t sv = s[i], dv = d[i];
                uint32_t sb = sv & 255, sg = sv >> 8 & 255, sr = sv >> 16 & 255;
                if (f != 255) { sb = Div255(sb * f); sg = Div255(sg * f); sr = Div255(sr * f); }
                uint32_t b = std::min<uint32_t>(sb + (dv & 255), 255);
                uint32_t g = std::min<uint32_t>(sg + (dv >> 8 & 255), 255);
                uint32_t r = std::min<uint32_t>(sr + (dv >> 16 & 255), 255);
                uint32_t m = r << 16 | g << 8 | b;
                d[i] = sv != key ? m : dv;
            }
            break;
        }
    }
}

// Keyed copies of one stretch of a row. A key pixel keeps the destination,
// so running the select twice over a pixel changes nothing: the last vector
// may overlap the one before it instead of a scalar tail.
template <class T>
inline void KeyedRun(T* d, const T* s, int n, T k) {
#if defined(__SSE2__)
    // Eight pixels to a vector at 16 bits, four at 32.
    constexpr int kLanes = 16 / sizeof(T);
    if (n >= kLanes) {
        const __m128i kv = sizeof(T) == 2 ? _mm_set1_epi16(static_cast<short>(k)) : _mm_set1_epi32(static_cast<int>(k));
        auto step = [&](int i) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            __m128i eq = sizeof(T) == 2 ? _mm_cmpeq_epi16(sv, kv) : _mm_cmpeq_epi32(sv, kv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Select(eq, dv, sv));
        };
        int i = 0;
        for (; i + kLanes <= n; i += kLanes) step(i);
        // For n = 10 and eight lanes this runs at column 2 and goes over columns 2 to 7 a second
        // time. Runs shorter than a vector never get here, so n - kLanes is not negative.
        if (i < n) step(n - kLanes);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) d[i] = s[i] != k ? s[i] : d[i];
}

// ---- the keyed copy through a picture's opaque-pixel mask -------------------
// Bits of one row, set where a pixel is not the key (see CFastPlane::m_SpanMask).
void MaskRow(uint8_t* bits, const uint16_t* row, int w, uint16_t k) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i kv = _mm_set1_epi16(static_cast<short>(k));
    for (; x + 16 <= w; x += 16) {
        __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), kv);
        __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 8)), kv);
        // The compare marks key pixels with all ones; the signed pack keeps -1 and 0 as they are
        // while halving the width, movemask takes one bit of each, and the inversion turns "is the
        // key" into "is opaque".
        const uint16_t m = static_cast<uint16_t>(~_mm_movemask_epi8(_mm_packs_epi16(a, b)));
        // x is a multiple of 16, so the sixteen bits start on a byte boundary, with column x in
        // the lowest bit.
        std::memcpy(bits + x / 8, &m, 2);
    }
#endif
    // The tail only sets bits, so the row of bits must come in zeroed, as BuildSpans prepares it.
    for (; x < w; ++x)
        if (row[x] != k) bits[x >> 3] |= static_cast<uint8_t>(1 << (x & 7));
}
void MaskRow(uint8_t* bits, const uint32_t* row, int w, uint32_t k) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i kv = _mm_set1_epi32(static_cast<int>(k));
    auto eq = [&](int i) { return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)), kv); };
    for (; x + 16 <= w; x += 16) {
        // Two rounds of packing bring sixteen 32-bit compares down to sixteen bytes, still in
        // column order.
        __m128i lo = _mm_packs_epi32(eq(x), eq(x + 4)), hi = _mm_packs_epi32(eq(x + 8), eq(x + 12));
        const uint16_t m = static_cast<uint16_t>(~_mm_movemask_epi8(_mm_packs_epi16(lo, hi)));
        std::memcpy(bits + x / 8, &m, 2);
    }
#endif
    for (; x < w; ++x)
        if (row[x] != k) bits[x >> 3] |= static_cast<uint8_t>(1 << (x & 7));
}

// The first column at or after x whose bit is `set`, or w when there is none.
// Bits past w are clear, and the spare bytes keep every word read in the row.
int NextBit(const uint8_t* bits, int x, int w, bool set) {
    while (x < w) {
        uint64_t v;
        std::memcpy(&v, bits + (x >> 3), 8);
        v >>= x & 7;
        if (!set) v = ~v;
        // The shift brings in up to seven zeros at the top, which inverting would turn into false
        // finds. 57 bits or more are real after it; 56 are used, and x moves on by as many.
        v &= (uint64_t{1} << 56) - 1;  // bits certainly read from this word
        // The cap matters in the search for a clear bit: the bits past w are clear, so a run that
        // touches the edge would otherwise seem to end beyond it.
        if (v) return std::min(x + __builtin_ctzll(v), w);
        x += 56;
    }
    return w;
}

// `Lanes` bits of the mask from column p on.
template <int Lanes>
inline uint32_t MaskBits(const uint8_t* bits, int p) {
    // Loads eight bytes from the one that holds column p, which can reach seven bytes past the
    // row's last mask byte; the spare bytes in m_nMaskStride cover that.
    uint64_t v;
    std::memcpy(&v, bits + (p >> 3), 8);
    // The 1 is shifted in 64 bits because Lanes can be 32.
    return static_cast<uint32_t>(v >> (p & 7)) & static_cast<uint32_t>((uint64_t{1} << Lanes) - 1);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Says that MaskedKeyed is compiled in. Whether the processor can run it is asked at run time, by
// HasMaskedStores.
#define KIT_MASKED_STORES 1
// A masked store writes the opaque pixels of a whole vector and leaves the
// key pixels' destination unread and untouched, so a frame costs one load and
// one store per vector of its width, whatever its runs look like.
// A masked store costs several plain ones: vectors wholly opaque or wholly
// transparent take the plain store or none. (A function of its own, not a
// lambda: clang does not pass the target features on to a lambda.)
template <class T>
__attribute__((target("avx512f,avx512bw"))) inline void PutMasked(T* d, const T* s, uint32_t m) {
    // 32 pixels of 16 bits or 16 of 32 bits, with one bit of m for each.
    constexpr int kLanes = 64 / sizeof(T);
    constexpr uint32_t kAll = static_cast<uint32_t>((uint64_t{1} << kLanes) - 1);
    if (m == kAll) {
        _mm512_storeu_si512(d, _mm512_loadu_si512(s));
    } else if (m) {
        // The load is masked like the store, so source pixels outside m are not read either, and
        // the tail of a row does not reach past its end.
        if constexpr (sizeof(T) == 2)
            _mm512_mask_storeu_epi16(d, m, _mm512_maskz_loadu_epi16(m, s));
        else
            _mm512_mask_storeu_epi32(d, static_cast<__mmask16>(m), _mm512_maskz_loadu_epi32(static_cast<__mmask16>(m), s));
    }
}

template <class T>
__attribute__((target("avx512f,avx512bw"))) void MaskedKeyed(uint8_t* drow, size_t dp, const uint8_t* srow, size_t sp,
                                                            const uint8_t* bits, size_t bp, int c0, int n, int rows) {
    constexpr int kLanes = 64 / sizeof(T);
    // n rounded down to whole vectors. With 32 lanes, n = 40 gives full = 32 and tail = (1 << 8) -
    // 1 = 0xFF; a multiple of 32 gives tail = 0 and no last step.
    const int full = n & ~(kLanes - 1);
    const uint32_t tail = (uint32_t{1} << (n - full)) - 1;
    for (int j = 0; j < rows; ++j, drow += dp, srow += sp, bits += bp) {
        T* d = reinterpret_cast<T*>(drow);
        // srow points at column 0 of the picture and drow at the first target pixel, so c0 is
        // added for the source, and again for its mask bits, but not for the destination.
        const T* s = reinterpret_cast<const T*>(srow) + c0;
        int x = 0;
        for (; x < full; x += kLanes) PutMasked<T>(d + x, s + x, MaskBits<kLanes>(bits, c0 + x));
        // The tail cuts off columns from n on: they may be opaque in the picture but are not part
        // of this frame.
        if (tail) PutMasked<T>(d + x, s + x, MaskBits<kLanes>(bits, c0 + x) & tail);
    }
}

bool HasMaskedStores() {
    // Asked once and kept. Both features are needed, because the masked store of 16-bit pixels
    // belongs to avx512bw.
    static const bool yes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return yes;
}
#else
bool HasMaskedStores() { return false; }
#endif

// Wider frames than this copy their runs instead: the mask reads every
// column of the frame, the runs only the opaque ones.
constexpr int kMaskedMaxWidth = 128;

// ---- the general path: rows of 0xAARRGGBB ----------------------------------
// Source pixels decoded; for the keyed operations a key pixel gets alpha 0.
template <int T>
void DecodeRow(uint32_t* out, const uint8_t* row, const int* xs, int x0, int n, bool keyed, uint32_t key, uint32_t keyMask) {
    constexpr int bpp = T == 2 ? 1 : (T == 3 || T == 4) ? 2 : (T == 5 || T == 6) ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        // xs, where given, names the source column for each target column of a scaled blit;
        // without it the columns run on from x0.
        int sx = xs ? xs[i] : x0 + i;
        uint32_t raw = LoadPixel(row + static_cast<size_t>(sx) * bpp, bpp);
        uint32_t v = DecodePixel(T, raw);
        // Compared under keyMask because GetColorKeyPixel masks the key the same way. Alpha 0 is
        // how a key pixel is passed on to ApplyRow, which then leaves its destination alone.
        if (keyed && (raw & keyMask) == key) v &= 0x00FFFFFF;
        out[i] = v;
    }
}

// Turns the run-time type into a template argument once per row, so the pixel loop never tests it.
// An unlisted type leaves out unwritten.
void DecodeRowAny(int type, uint32_t* out, const uint8_t* row, const int* xs, int x0, int n, bool keyed, uint32_t key, uint32_t keyMask) {
    switch (type) {
        case 2: DecodeRow<2>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 3: DecodeRow<3>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 4: DecodeRow<4>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 5: DecodeRow<5>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 6: DecodeRow<6>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 7: DecodeRow<7>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 8: DecodeRow<8>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 10: DecodeRow<10>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 11: DecodeRow<11>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 12: DecodeRow<12>(out, row, xs, x0, n, keyed, key, keyMask); break;
        case 13: DecodeRow<13>(out, row, xs, x0, n, keyed, key, keyMask); break;
        default: break;
    }
}

template <int T>
void ApplyRow(Op op, uint8_t* row, const uint32_t* src, int n, int p) {
    constexpr int bpp = T == 2 ? 1 : (T == 3 || T == 4) ? 2 : (T == 5 || T == 6) ? 3 : 4;
    constexpr bool alphaDst = T >= 10;
    for (int i = 0; i < n; ++i) {
        uint32_t s = src[i];
        uint32_t sa = s >> 24;
        uint8_t* dp = row + static_cast<size_t>(i) * bpp;
        int sr = s >> 16 & 255, sg = s >> 8 & 255, sb = s & 255;
        // Opaque stores the source's alpha too, even 0. A keyed pixel at alpha 255 hides its
        // destination and can be stored the same way, without reading it.
        if (op == Op::Opaque || (op == Op::Keyed && sa == 255)) {
            StorePixel(dp, bpp, EncodePixel(T, sr, sg, sb, static_cast<int>(sa)));
            continue;
        }
        // Covers key pixels as well as pixels that are transparent in the picture itself.
        if (sa == 0) continue;
        uint32_t d = DecodePixel(T, LoadPixel(dp, bpp));
        int dr = d >> 16 & 255, dg = d >> 8 & 255, db = d & 255, da = static_cast<int>(d >> 24);
        // The alpha starts as the destination's own. Only types from 10 on get a new one below,
        // and Add leaves it as it is.
        int r, g, b, a = da;
        switch (op) {
            case Op::Keyed:
            case Op::BlendKeyed: {
                // The pixel's alpha and the blit's strength multiply: sa = 128 and p = 128 give e
                // = 16384 / 255 = 64. Keyed has no strength of its own, and p is not read for it.
                uint32_t e = op == Op::Keyed ? sa : Div255(sa * static_cast<uint32_t>(p));
                uint32_t ne = 255 - e;
                r = static_cast<int>(Div255(sr * e + dr * ne));
                g = static_cast<int>(Div255(sg * e + dg * ne));
                b = static_cast<int>(Div255(sb * e + db * ne));
                // What the source covers plus what it lets through of the old alpha: e = 64 over
                // 255 gives 64 + 191 = 255, so an opaque destination stays opaque.
                if (alphaDst) a = static_cast<int>(e + Div255(da * ne));
                break;
            }
            case Op::Blend: {
                // Blend weighs out of 256, so an opaque pixel uses p as it is; at sa = 128 and p =
                // 128 the weight is 16384 / 255 = 64.
                uint32_t e = sa == 255 ? static_cast<uint32_t>(p) : static_cast<uint32_t>(p) * sa / 255;
                uint32_t ne = 256 - e;
                r = static_cast<int>((sr * e + dr * ne) >> 8);
                g = static_cast<int>((sg * e + dg * ne) >> 8);
                b = static_cast<int>((sb * e + db * ne) >> 8);
                if (alphaDst) a = static_cast<int>((e * 255 + da * ne) >> 8);
                break;
            }
            default: {  // Add
                // A translucent source adds less: its alpha and the fade both scale the amount
                // before it is added and capped.
                uint32_t e = Div255(sa * static_cast<uint32_t>(p));
                r = std::min<int>(dr + static_cast<int>(Div255(sr * e)), 255);
                g = std::min<int>(dg + static_cast<int>(Div255(sg * e)), 255);
                b = std::min<int>(db + static_cast<int>(Div255(sb * e)), 255);
                break;
            }
        }
        StorePixel(dp, bpp, EncodePixel(T, r, g, b, a));
    }
}

// The counterpart of DecodeRowAny, for the destination's type.
void ApplyRowAny(int type, Op op, uint8_t* row, const uint32_t* src, int n, int p) {
    switch (type) {
        case 2: ApplyRow<2>(op, row, src, n, p); break;
        case 3: ApplyRow<3>(op, row, src, n, p); break;
        case 4: ApplyRow<4>(op, row, src, n, p); break;
        case 5: ApplyRow<5>(op, row, src, n, p); break;
        case 6: ApplyRow<6>(op, row, src, n, p); break;
        case 7: ApplyRow<7>(op, row, src, n, p); break;
        case 8: ApplyRow<8>(op, row, src, n, p); break;
        case 10: ApplyRow<10>(op, row, src, n, p); break;
        case 11: ApplyRow<11>(op, row, src, n, p); break;
        case 12: ApplyRow<12>(op, row, src, n, p); break;
        case 13: ApplyRow<13>(op, row, src, n, p); break;
        default: break;
    }
}

// Gathers a scaled row of a fixed-size pixel type through the column table.
template <class T>
void GatherRow(T* out, const uint8_t* row, const int* xs, int n) {
    const T* s = reinterpret_cast<const T*>(row);
    // Takes the nearest pixel without filtering: columns repeat when a frame is enlarged and are
    // passed over when it shrinks. xs counts from column 0 of the row.
    for (int i = 0; i < n; ++i) out[i] = s[xs[i]];
}

}  // namespace

// The two ways into a blit. BltKeyed tries WholeFrame first and calls Run when that declines; the
// other blits go straight to Run. Both work on the planes' private fields.
struct PlaneBlitter {
    static int Run(CFastPlane* dst, CFastPlane* src, int x, int y, const KitRect* srcRect,
                   const KitSize* dstSize, const KitRect* clip, Op op, int p);
    static bool WholeFrame(CFastPlane* dst, CFastPlane* src, int x, int y, const KitRect* srcRect, const KitSize* dstSize,
                           const KitRect* clip);
};

// A keyed frame drawn again whole inside the destination's clip, in the
// destination's own 16- or 32-bit type, goes through its pieces (see
// CFastPlane::KeyedFrame); false, having drawn nothing, when it has none
// (yet). Sprites are most of what a frame draws and mostly land whole, so
// this comes before the general way, whose clipping and set-up would cost a
// small sprite as much as its copy.
bool PlaneBlitter::WholeFrame(CFastPlane* dst, CFastPlane* src, int x, int y, const KitRect* srcRect, const KitSize* dstSize,
                              const KitRect* clip) {
    // Declining is not an error: Run looks at the same arguments again and returns the error code
    // for a missing surface.
    if (!src || clip || !src->HasSurface() || !dst->HasSurface()) return false;
    const KitRect r = srcRect ? *srcRect : KitRect{0, 0, src->m_nWidth, src->m_nHeight};
    if (r.left < 0 || r.top < 0 || r.right > src->m_nWidth || r.bottom > src->m_nHeight || r.right <= r.left ||
        r.bottom <= r.top)
        return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A size equal to the frame's own still counts as unscaled.
    if (dstSize && (dstSize->cx != w || dstSize->cy != h)) return false;
    const KitRect& c = dst->m_Clip;
    // Summed in 64 bits, so a position near the largest int cannot wrap and appear to lie inside
    // the clip.
    if (x < c.left || y < c.top || int64_t{x} + w > c.right || int64_t{y} + h > c.bottom) return false;
    const int t = dst->m_nType;
    // The pieces are copied without conversion, so both planes must share a type. A plane drawn
    // onto itself is left to Run, which reads from a copy.
    if (!src->m_bKey || src == dst || src->m_nType != t ||
        (t != kType565 && t != kType555 && t != kTypeBGRX && t != kTypeRGBX))
        return false;
    const size_t dp = static_cast<size_t>(dst->m_nPitch);
    // The destination's pitch goes along because the pieces are cut for one pitch only.
    const kitgfx::KeyedPieces* frame = src->KeyedFrame(r.left, r.top, w, h, dp);
    if (!frame) return false;
    // dst's pixels change now, so whatever was cut or masked from them earlier no longer holds.
    dst->Touch();
    frame->Copy(dst->m_Pixels.data() + static_cast<size_t>(y) * dp + static_cast<size_t>(x) * dst->m_nBpp);
    return true;
}

int PlaneBlitter::Run(CFastPlane* dst, CFastPlane* src, int x, int y, const KitRect* srcRect,
                      const KitSize* dstSize, const KitRect* clip, Op op, int p) {
    // From here on the work is: simplify the operation, refuse pairs that cannot mix, clip, then
    // take the first path that fits, from plain row copies through masks, runs and row kernels to
    // the general 0xAARRGGBB rows.
    if (!src || !src->HasSurface() || !dst->HasSurface()) return CFastPlane::kErrNoSurface;
    // Parameters at their ends are plainer operations.
    switch (op) {
        case Op::Blend:
            // Drawing with no weight succeeds without touching dst.
            if (p <= 0) return 0;
            // Blend disregards the colour key, so at full weight it turns into Opaque; BlendKeyed
            // below turns into Keyed, which still skips key pixels.
            if (p >= 256) { op = Op::Opaque; p = 0; }
            break;
        case Op::BlendKeyed:
            if (p <= 0) return 0;
            if (p >= 255) { op = Op::Keyed; p = 0; }
            break;
        case Op::Add:
            if (p <= 0) return 0;
            // Add has no simpler form at its upper end; 255 is the value at which the kernels
            // leave out the scaling.
            if (p > 255) p = 255;
            break;
        default: break;
    }
    // An 8-bit plane pairs only with another 8-bit plane, and the next line limits that pair to
    // plain and keyed copies.
    if ((dst->m_nType == kType8) != (src->m_nType == kType8)) return CFastPlane::kErrUnsupported;
    if (dst->m_nType == kType8 && op != Op::Opaque && op != Op::Keyed) return CFastPlane::kErrUnsupported;

    KitRect sr = srcRect ? *srcRect : KitRect{0, 0, src->m_nWidth, src->m_nHeight};
    BlitSpan span;
    // A blit that is clipped away entirely is a success. It returns before Touch, so what is
    // cached for dst stays usable.
    if (!ClipBlit(sr, src->m_nWidth, src->m_nHeight, x, y, dstSize, dst->m_Clip, clip, span)) return 0;
    dst->Touch();

    // A plane drawn onto itself reads from a copy, so overlapping rows stay intact.
    std::unique_ptr<CFastPlane> holder;
    if (src == dst) {
        holder = std::make_unique<CFastPlane>();
        CFastPlane& copy = *holder;
        // Only what the source side of a blit reads is copied: the pixels, their layout and the
        // colour key.
        copy.m_nWidth = src->m_nWidth; copy.m_nHeight = src->m_nHeight; copy.m_nPitch = src->m_nPitch;
        copy.m_nType = src->m_nType; copy.m_nBpp = src->m_nBpp; copy.m_Pixels = src->m_Pixels;
        copy.m_bKey = src->m_bKey; copy.m_KeyR = src->m_KeyR; copy.m_KeyG = src->m_KeyG; copy.m_KeyB = src->m_KeyB;
        // holder lives until Run returns, and so does the plane that src now points to.
        src = holder.get();
    }

    const int n = span.width;
    const int st = src->m_nType, dt = dst->m_nType;
    const int sbpp = src->m_nBpp, dbpp = dst->m_nBpp;
    const bool keyedOp = op == Op::Keyed || op == Op::BlendKeyed || op == Op::Add;
    // For Opaque and Blend this is false even when the source has a colour key.
    const bool useKey = keyedOp && src->m_bKey;
    const uint32_t key = src->GetColorKeyPixel();
    const uint32_t keyMask = KeyMask(st);

    // Scratch rows live as long as the thread: a frame draws hundreds of
    // small sprites, and none of them should allocate.
    thread_local std::vector<int> xs;
    thread_local std::vector<uint8_t> tmp;
    thread_local std::vector<uint32_t> argb;
    if (span.scaled) {
        // The table only grows; a narrower blit uses its first n entries and ignores the rest.
        if (xs.size() < static_cast<size_t>(n)) xs.resize(n);
        // The mapping of columns is worked out once and serves every row.
        for (int i = 0; i < n; ++i) xs[i] = span.SrcX(i);
    }

    // Kernels take an unused key that can match no pixel when keying is off.
    const bool fast = st == dt && (dt == kType565 || dt == kType555 || dt == kTypeBGRX || dt == kTypeRGBX ||
                                   (dt == kType8 && (op == Op::Opaque || op == Op::Keyed)));
    // With one type on both sides the pixels are handled raw. Types with alpha are not among those
    // listed, since each of their pixels has a weight of its own, and go the general way below.
    if (fast) {
        Op fop = op;
        // Without a key there is nothing to skip, which opens the memcpy path to keyed copies too.
        if (!useKey && fop == Op::Keyed) fop = Op::Opaque;
        if (fop == Op::Opaque && !span.scaled) {
            // The plain copy: one memcpy a row, nothing else in the loop.
            const size_t bytes = static_cast<size_t>(n) * dbpp;
            const uint8_t* srow = src->m_Pixels.data() + static_cast<size_t>(span.srcTop + span.skipY) * src->m_nPitch +
                                  static_cast<size_t>(span.srcLeft + span.skipX) * sbpp;
            uint8_t* drow = dst->m_Pixels.data() + static_cast<size_t>(span.dstY) * dst->m_nPitch +
                            static_cast<size_t>(span.dstX) * dbpp;
            const size_t sp = static_cast<size_t>(src->m_nPitch), dp = static_cast<size_t>(dst->m_nPitch);
            for (int j = 0; j < span.height; ++j, srow += sp, drow += dp) std::memcpy(drow, srow, bytes);
            return 0;
        }
        // Narrow frames (bullets, small effects) go faster through the
        // vector kernels alone than through their runs; through the mask
        // faster still, where the processor has masked stores.
        const bool maskable = fop == Op::Keyed && !span.scaled && dbpp != 1 && HasMaskedStores();
        bool runs = false;
        // BuildSpans is called for its mask as much as for its answer: it can return false because
        // the runs do not pay and still leave a usable mask. The next test therefore looks at
        // m_bSpansValid.
        if (useKey && !span.scaled && dbpp != 1 && (n >= 32 || maskable)) runs = src->BuildSpans();
#if defined(KIT_MASKED_STORES)
        // Frames of 128 columns or more take the mask only when their runs do not pay.
        if (maskable && src->m_bSpansValid && (n < kMaskedMaxWidth || !runs)) {
            const int c0 = span.srcLeft + span.skipX, top = span.srcTop + span.skipY;
            const size_t sp = static_cast<size_t>(src->m_nPitch), dp = static_cast<size_t>(dst->m_nPitch);
            const size_t bp = static_cast<size_t>(src->m_nMaskStride);
            const uint8_t* srow = src->m_Pixels.data() + static_cast<size_t>(top) * sp;
            uint8_t* drow = dst->m_Pixels.data() + static_cast<size_t>(span.dstY) * dp + static_cast<size_t>(span.dstX) * dbpp;
            const uint8_t* bits = src->m_SpanMask.data() + static_cast<size_t>(top) * bp;
            if (dbpp == 2) MaskedKeyed<uint16_t>(drow, dp, srow, sp, bits, bp, c0, n, span.height);
            else MaskedKeyed<uint32_t>(drow, dp, srow, sp, bits, bp, c0, n, span.height);
            return 0;
        }
#endif
        if (runs) {
            const int c0 = span.srcLeft + span.skipX;
            const size_t sp = static_cast<size_t>(src->m_nPitch), dp = static_cast<size_t>(dst->m_nPitch);
            const uint8_t* srow = src->m_Pixels.data() + static_cast<size_t>(span.srcTop + span.skipY) * sp;
            uint8_t* drow = dst->m_Pixels.data() + static_cast<size_t>(span.dstY) * dp +
                            static_cast<size_t>(span.dstX) * dbpp;
            // Hands each opaque run to the callback as target, source and length. a and b are
            // source columns, so the target is offset by a - c0 and the source by a.
            auto each = [&](auto run) {
                src->ForEachRun(span.srcTop + span.skipY, span.height, c0, c0 + n, [&](int j, int a, int b) {
                    run(drow + j * dp + static_cast<size_t>(a - c0) * dbpp, srow + j * sp + static_cast<size_t>(a) * dbpp, b - a);
                });
            };
            if (fop == Op::Keyed) {
                // A run holds no key pixel, so a keyed copy of it is a plain one.
                each([&](uint8_t* d, const uint8_t* s, int len) { std::memcpy(d, s, static_cast<size_t>(len) * dbpp); });
            } else if (dbpp == 2) {
                if (dt == kType565) {
                    // The key passed here matches nothing inside a run; the kernels simply take
                    // one.
                    each([&](uint8_t* d, const uint8_t* s, int len) { Row16<F565>(fop, reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(s), len, key, p); });
                } else {
                    each([&](uint8_t* d, const uint8_t* s, int len) { Row16<F555>(fop, reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(s), len, key, p); });
                }
            } else {
                each([&](uint8_t* d, const uint8_t* s, int len) { Row32(fop, reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(s), len, key, p); });
            }
            return 0;
        }
        // Reached while the runs are not built yet or do not pay, or for narrow frames without
        // masked stores. fop is still Keyed only when a key is set, so key is a real pixel value
        // and fits the cast.
        if (fop == Op::Keyed && !span.scaled && dbpp != 1) {
            // Small sprites: the rows are a vector or two each, so nothing
            // but the select runs per row.
            const size_t sp = static_cast<size_t>(src->m_nPitch), dp = static_cast<size_t>(dst->m_nPitch);
            const uint8_t* srow = src->m_Pixels.data() + static_cast<size_t>(span.srcTop + span.skipY) * sp +
                                  static_cast<size_t>(span.srcLeft + span.skipX) * sbpp;
            uint8_t* drow = dst->m_Pixels.data() + static_cast<size_t>(span.dstY) * dp + static_cast<size_t>(span.dstX) * dbpp;
            for (int j = 0; j < span.height; ++j, srow += sp, drow += dp) {
                if (dbpp == 2)
                    KeyedRun(reinterpret_cast<uint16_t*>(drow), reinterpret_cast<const uint16_t*>(srow), n, static_cast<uint16_t>(key));
                else
                    KeyedRun(reinterpret_cast<uint32_t*>(drow), reinterpret_cast<const uint32_t*>(srow), n, key);
            }
            return 0;
        }
        // Holds one scaled row in the plane's own type, so the kernels can read it like an
        // unscaled one.
        if (span.scaled && tmp.size() < static_cast<size_t>(n) * dbpp) tmp.resize(static_cast<size_t>(n) * dbpp);
        // The source row now in tmp. An enlarged frame asks for the same row several times running
        // and gathers it once; -1 matches no row.
        int lastSy = -1;
        for (int j = 0; j < span.height; ++j) {
            int sy = span.SrcY(j);
            const uint8_t* srow = src->m_Pixels.data() + static_cast<size_t>(sy) * src->m_nPitch;
            uint8_t* drow = dst->m_Pixels.data() + static_cast<size_t>(span.dstY + j) * dst->m_nPitch +
                            static_cast<size_t>(span.dstX) * dbpp;
            const uint8_t* s;
            if (span.scaled) {
                if (sy != lastSy) {
                    if (dbpp == 1) GatherRow<uint8_t>(tmp.data(), srow, xs.data(), n);
                    else if (dbpp == 2) GatherRow<uint16_t>(reinterpret_cast<uint16_t*>(tmp.data()), srow, xs.data(), n);
                    else GatherRow<uint32_t>(reinterpret_cast<uint32_t*>(tmp.data()), srow, xs.data(), n);
                    lastSy = sy;
                }
                s = tmp.data();
            } else {
                s = srow + static_cast<size_t>(span.srcLeft + span.skipX) * sbpp;
            }
            // Keying off is all ones for 32-bit pixels; the 16-bit kernels get 0x10000 instead,
            // the first value no pixel of theirs can have.
            uint32_t k = useKey ? key : 0xFFFFFFFFu;
            if (dt == kType565)
                Row16<F565>(fop, reinterpret_cast<uint16_t*>(drow), reinterpret_cast<const uint16_t*>(s), n, useKey ? key : 0x10000u, p);
            else if (dt == kType555)
                Row16<F555>(fop, reinterpret_cast<uint16_t*>(drow), reinterpret_cast<const uint16_t*>(s), n, useKey ? key : 0x10000u, p);
            else if (dt == kType8) {
                // Keyed survives to this point only with a key set, so k & 255 is that key and not
                // a remainder of the all-ones value.
                if (fop == Op::Opaque) std::memcpy(drow, s, n);
                else for (int i = 0; i < n; ++i) if (s[i] != (k & 255)) drow[i] = s[i];
            } else
                Row32(fop, reinterpret_cast<uint32_t*>(drow), reinterpret_cast<const uint32_t*>(s), n, k, p);
        }
        return 0;
    }

    // The general path works row by row, so one row of n decoded pixels is all the extra memory it
    // needs.
    if (argb.size() < static_cast<size_t>(n)) argb.resize(n);
    const uint32_t k = useKey ? key : 0xFFFFFFFFu;
    for (int j = 0; j < span.height; ++j) {
        int sy = span.SrcY(j);
        const uint8_t* srow = src->m_Pixels.data() + static_cast<size_t>(sy) * src->m_nPitch;
        uint8_t* drow = dst->m_Pixels.data() + static_cast<size_t>(span.dstY + j) * dst->m_nPitch +
                        static_cast<size_t>(span.dstX) * dbpp;
        // A null table tells DecodeRow that the columns run on without scaling. Keys are compared
        // here, on the raw pixels, since a decoded pixel can no longer be matched under keyMask.
        DecodeRowAny(st, argb.data(), srow, span.scaled ? xs.data() : nullptr, span.srcLeft + span.skipX, n, useKey, k, keyMask);
        ApplyRowAny(dt, op, drow, argb.data(), n, p);
    }
    return 0;
}

// ---- the plane -----------------------------------------------------------------

CFastPlane::CFastPlane() { Registry().insert(this); }

// SetDisplayType walks the registry, so a plane must be out of it before it is gone.
CFastPlane::~CFastPlane() { Registry().erase(this); }

int CFastPlane::DisplayType() { return g_displayType; }

void CFastPlane::SetDisplayType(int surfaceType) {
    // An unknown type is ignored and the current one stays in force.
    if (surfaceType == g_displayType || !IsKnownType(surfaceType)) return;
    int old = g_displayType;
    g_displayType = surfaceType;
    // Only planes in the old display type follow; those in another type, such as pictures kept
    // with their alpha, stay as they are. ConvertTo makes and destroys no plane, so the set does
    // not change under the loop.
    for (CFastPlane* p : Registry())
        if (p->HasSurface() && p->m_nType == old) p->ConvertTo(surfaceType);
}

int CFastPlane::LivePlaneCount() { return static_cast<int>(Registry().size()); }

int CFastPlane::Create(int width, int height, int surfaceType) {
    // -1 stands for the display type.
    if (surfaceType == -1) surfaceType = g_displayType;
    if (!IsKnownType(surfaceType)) return kErrBadType;
    // All checks come before Allocate, so a refused call leaves the plane's old picture in place.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<int64_t>(width) * height > kBmpMaxPixels)
        return kErrBadSize;
    Allocate(width, height, surfaceType);
    // Reserve sets only the row padding, so the pixels get their starting value here.
    std::memset(m_Pixels.data(), 0, m_Pixels.size());
    return 0;
}

void CFastPlane::Reserve(int width, int height, int surfaceType, Decoded& out) {
    const int bpp = BytesPerPixel(surfaceType);
    out.type = surfaceType;
    out.width = width;
    out.height = height;
    // Rows start on multiples of four bytes: five 2-byte pixels take 10 bytes, rounded up to 12.
    out.pitch = (width * bpp + 3) & ~3;
    out.pixels.resize(static_cast<size_t>(out.pitch) * height);
    // Only the padding gets a value here. Whoever calls Reserve must write every pixel.
    const size_t used = static_cast<size_t>(width) * bpp;
    if (used != static_cast<size_t>(out.pitch))
        for (int y = 0; y < height; ++y) std::memset(out.pixels.data() + static_cast<size_t>(y) * out.pitch + used, 0, out.pitch - used);
}

void CFastPlane::Adopt(Decoded&& decoded) {
    // Must come first, because it zeroes the very fields set below along with dropping the old
    // picture's caches and lock count. The colour key and fill colour are not touched, so they
    // carry over to the new picture.
    Release();
    m_nType = decoded.type;
    m_nBpp = BytesPerPixel(decoded.type);
    m_nWidth = decoded.width;
    m_nHeight = decoded.height;
    m_nPitch = decoded.pitch;
    // The buffer is moved, not copied: decoded is left without its pixels.
    m_Pixels = std::move(decoded.pixels);
    m_Clip = KitRect{0, 0, m_nWidth, m_nHeight};
}

void CFastPlane::Allocate(int width, int height, int surfaceType) {
    Decoded d;
    Reserve(width, height, surfaceType, d);
    Adopt(std::move(d));
}

bool CFastPlane::BuildSpans() {
    // Analysed once; until the pixels or the key change, later calls repeat the answer.
    if (m_bSpansValid) return m_bSpansPay;
    // The first keyed draw goes without. A picture that is drawn once, or changed before every
    // draw, never pays for the analysis.
    if (++m_nKeyedSinceTouch < 2) return false;
    const uint32_t key = GetColorKeyPixel();
    const int blocks = (m_nWidth + kSpanBlock - 1) / kSpanBlock;
    // One bit a column plus eight spare bytes, because NextBit and MaskBits load eight bytes at a
    // time and may start in the row's last one.
    m_nMaskStride = (m_nWidth + 7) / 8 + 8;
    m_SpanMask.assign(static_cast<size_t>(m_nMaskStride) * m_nHeight, 0);
    m_SpanRow.resize(static_cast<size_t>(m_nHeight) + 1);
    m_SpanBlock.resize(static_cast<size_t>(m_nHeight) * blocks);
    m_SpanRuns.clear();
    for (int y = 0; y < m_nHeight; ++y) {
        const size_t first = m_SpanRuns.size();
        // The position of the row's first run, counted in entries, two to a run. Row y ends where
        // row y + 1 begins.
        m_SpanRow[y] = static_cast<uint32_t>(first);
        const uint8_t* row = m_Pixels.data() + static_cast<size_t>(y) * m_nPitch;
        uint8_t* bits = m_SpanMask.data() + static_cast<size_t>(y) * m_nMaskStride;
        // Run asks for spans only when a pixel has two or four bytes, so these two cases are
        // enough.
        if (m_nBpp == 2) MaskRow(bits, reinterpret_cast<const uint16_t*>(row), m_nWidth, static_cast<uint16_t>(key));
        else MaskRow(bits, reinterpret_cast<const uint32_t*>(row), m_nWidth, key);
        // Alternates between finding a set bit and the clear bit after it. Bits 0 1 1 0 0 1 1 give
        // the runs 1 to 3 and 5 to 7, each end being the first column not in the run.
        for (int x = 0; (x = NextBit(bits, x, m_nWidth, true)) < m_nWidth;) {
            const int end = NextBit(bits, x, m_nWidth, false);
            // A side has at most 15 bits, so both ends fit in 16.
            m_SpanRuns.push_back(static_cast<uint16_t>(x));
            m_SpanRuns.push_back(static_cast<uint16_t>(end));
            x = end;
        }
        // Per block of columns, the first run that ends inside or past it.
        uint16_t* blk = m_SpanBlock.data() + static_cast<size_t>(y) * blocks;
        // Run ends rise along a row, so r only moves forward and is not reset from block to block.
        size_t r = first;
        for (int bx = 0; bx < blocks; ++bx) {
            while (r < m_SpanRuns.size() && m_SpanRuns[r + 1] <= bx * kSpanBlock) r += 2;
            // Stored as a run number within the row, not as a position in m_SpanRuns. When no run
            // is left it equals the row's number of runs.
            blk[bx] = static_cast<uint16_t>((r - first) / 2);
        }
    }
    // The closing entry, which gives the last row an end as well.
    m_SpanRow[m_nHeight] = static_cast<uint32_t>(m_SpanRuns.size());
    m_nSpanBlocks = blocks;
    m_bSpansValid = true;
    // A speckled picture has runs of a pixel or two: walking them costs more
    // than the vector kernels' pass over whole rows.
    m_bSpansPay = m_SpanRuns.size() / 2 * 24 <= static_cast<size_t>(m_nWidth) * m_nHeight;
    // Runs pay up to one for every 24 pixels of area: a 100 x 100 picture keeps at most 416 of
    // them. Swapping with an empty vector gives the memory back, which clear() need not do.
    if (!m_bSpansPay) decltype(m_SpanRuns)().swap(m_SpanRuns);
    // Once the runs are cut only the masked stores read the mask, so without them it is dropped.
    if (!HasMaskedStores()) decltype(m_SpanMask)().swap(m_SpanMask);
    return m_bSpansPay;
}

const kitgfx::KeyedPieces* CFastPlane::KeyedFrame(int left, int top, int w, int h, size_t dp) {
    // The touch count has moved on since these frames were cut, so they show old pixels or an old
    // key. m_pLastFrame points into m_Frames and has to go with them.
    if (m_nFramesAt != m_nTouches) {
        m_Frames.clear();
        m_pLastFrame = nullptr;
        m_nFramesAt = m_nTouches;
    }
    // Every side is at most kMaxSide (15 bits).
    const uint64_t key = static_cast<uint64_t>(left) | static_cast<uint64_t>(top) << 15 |
                         static_cast<uint64_t>(w) << 30 | static_cast<uint64_t>(h) << 45;
    // The frame drawn last is tried first, which saves the look-up when one frame is drawn many
    // times running.
    KeyedFrameEntry* e = m_pLastFrame;
    if (!e || m_nLastFrameKey != key) {
        // A picture drawn through ever new rectangles (a scrolled strip)
        // would grow this without end: start over instead.
        constexpr size_t kMaxFrames = 512;
        // A frame that is already known does not set off the clearing. m_pLastFrame is set again
        // right below, so it does not keep pointing at a removed entry.
        if (m_Frames.size() >= kMaxFrames && !m_Frames.count(key)) m_Frames.clear();
        auto [it, fresh] = m_Frames.try_emplace(key);
        e = &it->second;
        m_pLastFrame = e;
        m_nLastFrameKey = key;
        if (fresh) return nullptr;  // drawn once: not worth cutting yet
    }
    if (e->built && !e->pays) return nullptr;  // whatever the pitch
    if (e->built && e->pieces.DstPitch() != dp) {
        // A frame drawn onto planes of two pitches in turn would be cut
        // again at every draw: only a second draw in a row onto the new
        // pitch cuts it for that one.
        if (e->nextPitch != dp) {
            e->nextPitch = dp;
            return nullptr;
        }
        // Sends the frame through Build again below, this time for the new pitch.
        e->built = false;
    }
    // A draw that gets this far ends any count towards another pitch, which must then again turn
    // up twice in a row.
    e->nextPitch = 0;
    if (!e->built) {
        // Set whatever Build answers, so that a frame whose pieces do not pay is not tried again
        // at every draw.
        e->built = true;
        e->pays = e->pieces.Build(m_Pixels.data() + static_cast<size_t>(top) * m_nPitch + static_cast<size_t>(left) * m_nBpp,
                                  static_cast<size_t>(m_nPitch), w, h, m_nBpp, GetColorKeyPixel(), dp);
    }
    return e->pays ? &e->pieces : nullptr;
}

void CFastPlane::Release() {
    // Marks everything derived from the old pixels as out of date before the pixels go.
    Touch();
    // This swap and those below free the memory at once, where clear() could keep it for later
    // use.
    decltype(m_Frames)().swap(m_Frames);
    m_pLastFrame = nullptr;
    decltype(m_SpanRow)().swap(m_SpanRow);
    decltype(m_SpanRuns)().swap(m_SpanRuns);
    decltype(m_SpanBlock)().swap(m_SpanBlock);
    decltype(m_SpanMask)().swap(m_SpanMask);
    m_Pixels.clear();
    m_Pixels.shrink_to_fit();
    // Type 0 means no surface; GetColorKeyPixel then falls back on the display type.
    m_nWidth = m_nHeight = m_nPitch = m_nType = m_nBpp = 0;
    m_Clip = KitRect{};
    m_nLock = 0;
}

// The pixel buffer alone decides, since Create refuses empty sizes and Release empties it.
bool CFastPlane::HasSurface() const { return !m_Pixels.empty(); }

void CFastPlane::GetSize(int& width, int& height) const {
    width = m_nWidth;
    height = m_nHeight;
}

int CFastPlane::GetSurfaceType() const { return m_nType; }

int CFastPlane::Load(const std::string& file, int flag) {
    Decoded d;
    int rc = 0;
    // A result prepared earlier for the same file, flag and display type is used up here, its
    // error code included; otherwise the file is decoded now.
    if (!Prefetched().Take(PrefetchKey(file, flag, g_displayType), rc, d)) rc = DecodeFile(file, flag, g_displayType, d);
    if (rc != 0) {
        // A failed load leaves the plane empty, not showing the picture it had before.
        Release();
        return rc;
    }
    Adopt(std::move(d));
    return 0;
}

int CFastPlane::LoadFromMemory(const void* data, size_t size, int flag) {
    // The old picture goes first, so data must not point into this plane's own pixels. As with
    // Load, a failure leaves the plane empty.
    Release();
    Decoded d;
    int rc = Decode(data, size, flag, g_displayType, d);
    if (rc != 0) return rc;
    Adopt(std::move(d));
    return 0;
}

// One store for all planes: a picture requested through Prefetch can be taken by whichever plane
// loads it.
kit::Prefetcher<CFastPlane::Decoded>& CFastPlane::Prefetched() {
    static kit::Prefetcher<Decoded> pictures(8);
    return pictures;
}

void CFastPlane::Prefetch(const std::string& file, int flag) {
    // Read once and used for both the key and the job, so the two agree even if the display type
    // changes before the job runs.
    const int type = g_displayType;
    Prefetched().Request(PrefetchKey(file, flag, type), file,
                         [file, flag, type](Decoded& out) { return DecodeFile(file, flag, type, out); });
}

void CFastPlane::SettlePrefetch() { Prefetched().Settle(); }

// Writes only to out and touches no plane, which lets Prefetch hand it over as a job. The display
// type is a parameter for the same reason.
int CFastPlane::DecodeFile(const std::string& file, int flag, int displayType, Decoded& out) {
    // Read in pieces of rows, in the file's order, and decoded as they come,
    // so that a large picture never has its whole file in memory beside it.
    kit::RegularFile f;
    // A missing name, a file that does not open, one that is too large and, below, a short read
    // all come back as kErrNotFound.
    if (file.empty() || f.Open(file) != kit::RegularFile::kOpened || f.Size() > CDataFile::kMaxSize) return kErrNotFound;
    const size_t size = static_cast<size_t>(f.Size());
    std::vector<uint8_t> head(std::min(size, kBmpHeadBytes));
    if (f.Read(head.data(), head.size()) != static_cast<ssize_t>(head.size())) return kErrNotFound;
    BmpLayout bmp;
    int rc = ParseBmpHead(head.data(), head.size(), size, bmp);
    if (rc != 0) return rc;
    const size_t at = static_cast<size_t>(bmp.pixels - head.data());
    if (!(flag & kLoadIgnoreAlpha) && bmp.alphaMask) {
        // Whether the alpha is used is known only from every pixel: the whole file.
        std::vector<uint8_t> all(size);
        // The file is only read forward, so the bytes already taken into head are copied and
        // reading goes on behind them.
        std::copy(head.begin(), head.end(), all.begin());
        const size_t rest = size - head.size();
        if (f.Read(all.data() + head.size(), rest) != static_cast<ssize_t>(rest)) return kErrNotFound;
        return Decode(all.data(), all.size(), flag, displayType, out);
    }
    Reserve(bmp.width, bmp.height, displayType, out);
    const size_t lastRow = (static_cast<size_t>(bmp.width) * bmp.bits + 7) / 8;
    // As many whole rows as fit into 256 KiB, but at least one: a stride of 3000 gives 262144 /
    // 3000 = 87.
    const size_t rows = std::max<size_t>(1, (size_t{256} << 10) / bmp.stride);
    // A picture with fewer rows than that gets a buffer for just those.
    std::vector<uint8_t> piece(std::min<size_t>(rows, bmp.height) * bmp.stride);
    // The bytes of head beyond its headers are the first of the pixels (or
    // of what lies before them).
    size_t held = 0, pos = head.size();
    if (at < head.size()) {
        // More than a piece only when the piece holds every row already.
        held = std::min(head.size() - at, piece.size());
        std::copy_n(head.begin() + static_cast<std::ptrdiff_t>(at), held, piece.begin());
    }
    for (; pos < at; ) {  // a gap between the headers and the pixels
        // The gap is read and thrown away. When the pixels begin inside head, pos is already past
        // at and the loop does not run.
        const size_t n = std::min(piece.size(), at - pos);
        if (f.Read(piece.data(), n) != static_cast<ssize_t>(n)) return kErrNotFound;
        pos += n;
    }
    for (int r0 = 0; r0 < bmp.height;) {
        const int n = static_cast<int>(std::min<size_t>(rows, static_cast<size_t>(bmp.height - r0)));
        const bool last = r0 + n == bmp.height;
        // The last row may lack its padding: that much less is in the file.
        const size_t want = static_cast<size_t>(n) * bmp.stride - (last ? bmp.stride - lastRow : 0);
        // The bytes taken from head can include the last row's padding or data behind the pixels;
        // only what this piece needs counts.
        held = std::min(held, want);
        if (want > held && f.Read(piece.data() + held, want - held) != static_cast<ssize_t>(want - held))
            return kErrNotFound;
        // Gives the last row its missing padding, so that the piece consists of whole strides.
        std::fill(piece.begin() + static_cast<std::ptrdiff_t>(want),
                  piece.begin() + static_cast<std::ptrdiff_t>(n) * bmp.stride, 0);
        // Only the first piece has bytes left over from head.
        held = 0;
        // File rows r0 .. r0 + n - 1 are picture rows r0 on down in a
        // top-down file and rows height - r0 - n on up in a bottom-up one.
        BmpLayout part = bmp;
        // Row works from the height of the layout it belongs to, so with the piece's own height a
        // bottom-up piece is turned over within itself.
        part.height = n;
        part.pixels = piece.data();
        // With height = 100 and n = 40, the first piece of a bottom-up file fills rows 60 to 99,
        // and its first file row lands on row 99.
        const int top = bmp.topDown ? r0 : bmp.height - r0 - n;
        // Alpha is off because this part is reached only when the header has no alpha mask or the
        // caller asked to ignore it.
        DecodeBmpInto(part, out.type, false, out.pixels.data() + static_cast<size_t>(top) * out.pitch,
                      static_cast<size_t>(out.pitch));
        r0 += n;
    }
    return 0;
}

int CFastPlane::Decode(const void* data, size_t size, int flag, int displayType, Decoded& out) {
    BmpLayout bmp;
    int rc = ParseBmp(static_cast<const uint8_t*>(data), size, bmp);
    if (rc != 0) return rc;
    bool alpha = !(flag & kLoadIgnoreAlpha) && BmpHasAlpha(bmp);
    // A picture that uses its alpha is kept in the 32-bit alpha type whatever the display has; all
    // others take the display's type, so that drawing them needs no conversion.
    Reserve(bmp.width, bmp.height, alpha ? kTypeBGRA : displayType, out);
    DecodeBmpInto(bmp, out.type, alpha, out.pixels.data(), static_cast<size_t>(out.pitch));
    return 0;
}

// Writes an uncompressed 24-bit file, bottom row first, whatever the plane's type; alpha is lost.
// Returns 1 without a surface and 2 when the file cannot be opened or written.
int CFastPlane::SaveBmp(const std::string& file) const {
    if (!HasSurface()) return 1;
    int stride = (m_nWidth * 3 + 3) & ~3;
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint32_t v) { out.push_back(v & 255); out.push_back(v >> 8 & 255); };
    uint32_t dataSize = static_cast<uint32_t>(stride) * m_nHeight;
    out.push_back('B'); out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and so also where the pixels
    // begin.
    put32(54 + dataSize); put32(0); put32(54);
    put32(40); put32(m_nWidth); put32(m_nHeight); put16(1); put16(24); put32(0); put32(dataSize);
    put32(2835); put32(2835); put32(0); put32(0);
    // Filled with zeros, which settles the row padding; the loop below writes only the pixels.
    out.resize(54 + dataSize, 0);
    for (int y = 0; y < m_nHeight; ++y) {
        // The height in the header is positive, which means bottom-up, so picture row 0 goes to
        // the end.
        uint8_t* row = out.data() + 54 + static_cast<size_t>(m_nHeight - 1 - y) * stride;
        for (int x = 0; x < m_nWidth; ++x) {
            uint32_t v = GetPixelARGB(x, y);
            row[x * 3] = v & 255;
            row[x * 3 + 1] = v >> 8 & 255;
            row[x * 3 + 2] = v >> 16 & 255;
        }
    }
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 2;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even after a failed write, and the result of fclose counts because
    // buffered bytes may reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : 2;
}

int CFastPlane::ConvertTo(int surfaceType) {
    if (!IsKnownType(surfaceType)) return kErrBadType;
    if (!HasSurface()) return kErrNoSurface;
    if (surfaceType == m_nType) return 0;
    // Taken now, because Allocate overwrites all three while the loop still needs them to read the
    // old rows.
    int oldType = m_nType, oldBpp = m_nBpp, oldPitch = m_nPitch;
    // Moved out of the way, as Allocate would free the pixels before they are converted.
    auto old = std::move(m_Pixels);
    KitRect clip = m_Clip;
    int w = m_nWidth, h = m_nHeight;
    m_Pixels.clear();
    // The new buffer lies elsewhere and the lock count starts again at 0, so a pointer obtained
    // from Lock earlier must not be used after this.
    Allocate(w, h, surfaceType);
    // Allocate opened the clip to the whole plane; the size has not changed, so the old one still
    // fits.
    m_Clip = clip;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = old.data() + static_cast<size_t>(y) * oldPitch;
        uint8_t* d = m_Pixels.data() + static_cast<size_t>(y) * m_nPitch;
        for (int x = 0; x < w; ++x) {
            // Each pixel goes through 0xAARRGGBB. Detail that a narrower type drops does not come
            // back when the plane is converted again.
            uint32_t v = DecodePixel(oldType, LoadPixel(s + static_cast<size_t>(x) * oldBpp, oldBpp));
            StorePixel(d + static_cast<size_t>(x) * m_nBpp, m_nBpp,
                       EncodePixel(surfaceType, v >> 16 & 255, v >> 8 & 255, v & 255, static_cast<int>(v >> 24)));
        }
    }
    return 0;
}

void CFastPlane::SetColorKey(int r, int g, int b) {
    // Setting the same key before every draw is common enough to matter: without this test each
    // call would throw away the spans and pieces.
    if (m_bKey && m_KeyR == r && m_KeyG == g && m_KeyB == b) return;
    // The mask, runs and pieces all depend on which pixels are the key.
    Touch();
    m_bKey = true;
    m_KeyR = static_cast<uint8_t>(r);
    m_KeyG = static_cast<uint8_t>(g);
    m_KeyB = static_cast<uint8_t>(b);
}

void CFastPlane::DisableColorKey() {
    if (m_bKey) Touch();
    m_bKey = false;
}

uint32_t CFastPlane::GetColorKeyPixel() const {
    // All ones is the value the kernels read as keying off.
    if (!m_bKey) return 0xFFFFFFFFu;
    // Without a surface the answer is for the type a picture would get by default.
    int t = m_nType ? m_nType : g_displayType;
    // The key goes through the same encoding as a pixel, so it still matches after both have lost
    // their low bits.
    return EncodePixel(t, m_KeyR, m_KeyG, m_KeyB, 0) & KeyMask(t);
}

void CFastPlane::SetFillColor(uint32_t rgb) { m_nFill = rgb & 0xFFFFFF; }
uint32_t CFastPlane::GetFillColor() const { return m_nFill; }

int CFastPlane::Clear(const KitRect* rect) {
    if (!HasSurface()) return kErrNoSurface;
    // Limited to the surface only: unlike the blits, Clear takes no notice of the clip rectangle.
    KitRect r = rect ? *rect : KitRect{0, 0, m_nWidth, m_nHeight};
    int l = std::max(r.left, 0), t = std::max(r.top, 0);
    int rr = std::min(r.right, m_nWidth), b = std::min(r.bottom, m_nHeight);
    if (rr <= l || b <= t) return 0;
    Touch();
    // The fill colour has red in its low byte, the reverse of 0xAARRGGBB: 0x0000FF clears to red.
    // It is encoded once for the whole area, fully opaque.
    uint32_t v = EncodePixel(m_nType, m_nFill & 255, m_nFill >> 8 & 255, m_nFill >> 16 & 255, 255);
    int n = rr - l;
    for (int y = t; y < b; ++y) {
        uint8_t* row = m_Pixels.data() + static_cast<size_t>(y) * m_nPitch + static_cast<size_t>(l) * m_nBpp;
        switch (m_nBpp) {
            case 1: std::memset(row, static_cast<int>(v), n); break;
            case 2: std::fill_n(reinterpret_cast<uint16_t*>(row), n, static_cast<uint16_t>(v)); break;
            case 4: std::fill_n(reinterpret_cast<uint32_t*>(row), n, v); break;
            default:
                // No integer type is three bytes wide, so these pixels are stored one at a time.
                for (int x = 0; x < n; ++x) StorePixel(row + x * 3, 3, v);
                break;
        }
    }
    return 0;
}

int CFastPlane::Clear(int left, int top, int right, int bottom) {
    KitRect r{left, top, right, bottom};
    return Clear(&r);
}

void CFastPlane::SetClipRect(const KitRect* rect) {
    KitRect whole{0, 0, m_nWidth, m_nHeight};
    if (!rect) {
        m_Clip = whole;
        return;
    }
    m_Clip.left = std::clamp(rect->left, 0, m_nWidth);
    m_Clip.top = std::clamp(rect->top, 0, m_nHeight);
    // The right edge is clamped from the new left one, so the width never turns negative. At a
    // plane width of 640, left = 900 and right = 950 both become 640, an empty clip in which
    // nothing is drawn.
    m_Clip.right = std::clamp(rect->right, m_Clip.left, m_nWidth);
    m_Clip.bottom = std::clamp(rect->bottom, m_Clip.top, m_nHeight);
}

KitRect CFastPlane::GetClipRect() const { return m_Clip; }

int CFastPlane::Lock(void** pixels, int* pitch) {
    if (!HasSurface()) return kErrNoSurface;
    // The caller may write through the pointer, so the caches go when the plane is locked; Unlock
    // does not repeat this. Writing has to be finished before the plane is next drawn from.
    Touch();
    // Locks are counted and may nest; the count does not stop blits or a second Lock.
    ++m_nLock;
    if (pixels) *pixels = m_Pixels.data();
    if (pitch) *pitch = m_nPitch;
    return 0;
}

int CFastPlane::Unlock() {
    // A surplus Unlock is ignored and does not take the count below 0.
    if (m_nLock > 0) --m_nLock;
    return 0;
}

uint32_t CFastPlane::GetPixel(int x, int y) const {
    // Outside the plane the answer is 0, which a pixel inside can have too.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
    return LoadPixel(m_Pixels.data() + static_cast<size_t>(y) * m_nPitch + static_cast<size_t>(x) * m_nBpp, m_nBpp);
}

uint32_t CFastPlane::GetPixelARGB(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
    return DecodePixel(m_nType, GetPixel(x, y));
}

// value is in the plane's own format, as GetPixel returns it, not 0xAARRGGBB. Positions outside
// are ignored, and the clip rectangle is not consulted.
void CFastPlane::SetPixel(int x, int y, uint32_t value) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    Touch();
    StorePixel(m_Pixels.data() + static_cast<size_t>(y) * m_nPitch + static_cast<size_t>(x) * m_nBpp, m_nBpp, value);
}

int CFastPlane::BltOpaque(CFastPlane* src, int x, int y, const KitRect* srcRect, const KitSize* dstSize, const KitRect* clip) {
    return PlaneBlitter::Run(this, src, x, y, srcRect, dstSize, clip, Op::Opaque, 0);
}
int CFastPlane::BltKeyed(CFastPlane* src, int x, int y, const KitRect* srcRect, const KitSize* dstSize, const KitRect* clip) {
    // Tries the ready-cut pieces first. False means that nothing was drawn, so Run can do the
    // whole job without drawing anything twice.
    if (PlaneBlitter::WholeFrame(this, src, x, y, srcRect, dstSize, clip)) return 0;
    return PlaneBlitter::Run(this, src, x, y, srcRect, dstSize, clip, Op::Keyed, 0);
}
int CFastPlane::BltBlend(CFastPlane* src, int x, int y, int alpha, const KitRect* srcRect, const KitSize* dstSize,
                         const KitRect* clip) {
    // alpha counts to 256 here but to 255 in BltBlendKeyed, so the same number gives slightly
    // different weights in the two.
    return PlaneBlitter::Run(this, src, x, y, srcRect, dstSize, clip, Op::Blend, alpha);
}
int CFastPlane::BltBlendKeyed(CFastPlane* src, int x, int y, int alpha, const KitRect* srcRect, const KitSize* dstSize,
                              const KitRect* clip) {
    return PlaneBlitter::Run(this, src, x, y, srcRect, dstSize, clip, Op::BlendKeyed, alpha);
}
int CFastPlane::BltAddFade(CFastPlane* src, int x, int y, int fade, const KitRect* srcRect, const KitSize* dstSize,
                           const KitRect* clip) {
    return PlaneBlitter::Run(this, src, x, y, srcRect, dstSize, clip, Op::Add, fade);
}

int CFastPlane::MosaicBlt(int block, const KitRect* rect) {
    if (!HasSurface()) return kErrNoSurface;
    // Blocks of one pixel would change nothing, and 0 or less would keep the loops below from
    // moving on.
    if (block <= 1) return 0;
    Touch();
    KitRect r = rect ? *rect : KitRect{0, 0, m_nWidth, m_nHeight};
    // Limited by the clip as well as the surface. The grid starts at the corner that results, so
    // another clip shifts the blocks.
    int l = std::max({r.left, m_Clip.left, 0}), t = std::max({r.top, m_Clip.top, 0});
    int rr = std::min({r.right, m_Clip.right, m_nWidth}), b = std::min({r.bottom, m_Clip.bottom, m_nHeight});
    for (int by = t; by < b; by += block) {
        int ey = std::min(by + block, b);
        for (int bx = l; bx < rr; bx += block) {
            int ex = std::min(bx + block, rr);
            // Each block takes the colour of its top left pixel. Blocks do not overlap, so that
            // pixel is still unchanged when it is read and the plane can be altered in place.
            uint32_t v = GetPixel(bx, by);
            for (int yy = by; yy < ey; ++yy) {
                uint8_t* row = m_Pixels.data() + static_cast<size_t>(yy) * m_nPitch;
                for (int xx = bx; xx < ex; ++xx) StorePixel(row + static_cast<size_t>(xx) * m_nBpp, m_nBpp, v);
            }
        }
    }
    return 0;
}
