/*
 * Turns the opaque runs of a keyed frame into a list of fixed-size copies and plays that list
 * back. Build scans the frame, appends the runs to the packed pixels and collects the pieces by
 * size, then joins them into one array with the end index of each size. Copy hands that array to a
 * kernel chosen for the processor. Until a Build has succeeded the end indices are 0 and Copy
 * draws nothing.
 */
#include "KeyedPieces.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace kitgfx {

namespace {

constexpr uint32_t kBytes[KeyedPieces::kSizes] = {64, 32, 16, 8, 4, 2};

// Copies of 16, 32 and 64 bytes as one vector where the processor has
// registers that wide, and as two or four narrower ones where not (`Wide`:
// the widest vector to use). Through memcpy, as the pointers are unaligned.
typedef uint8_t W64 __attribute__((vector_size(64)));
typedef uint8_t W32 __attribute__((vector_size(32)));
typedef uint8_t W16 __attribute__((vector_size(16)));

using Piece = KeyedPieces::Piece;

// Copies the pieces p..e, N bytes each, in units of C, or of one integer of N bytes where C is
// wider than the piece. N = 64 with a 16-byte C gives four parts; N = 8 gives one uint64_t.
template <size_t N, class C>
[[gnu::always_inline]] inline void Each(uint8_t* d, const uint8_t* s, const Piece* p, const Piece* e) {
    constexpr size_t kParts = N > sizeof(C) ? N / sizeof(C) : 1;
    using T = std::conditional_t<(N < sizeof(C)), std::conditional_t<N == 8, uint64_t, std::conditional_t<N == 4, uint32_t, uint16_t>>, C>;
    for (; p < e; ++p) {
        const uint8_t* from = s + p->src;
        uint8_t* to = d + p->dst;
        for (size_t i = 0; i < kParts; ++i) {
            T v;
            std::memcpy(&v, from + i * sizeof(T), sizeof(T));
            std::memcpy(to + i * sizeof(T), &v, sizeof(T));
        }
    }
}

// The end values are running totals, so each size starts where the one before it stopped. V32
// holds the 32-byte pass to vectors of at most 32 bytes: given W64, Each would fall through to
// uint16_t and move only two bytes a piece.
template <class Wide>
[[gnu::always_inline]] inline void CopyAll(uint8_t* d, const uint8_t* s, const Piece* p, const uint32_t* end) {
    using V32 = std::conditional_t<(sizeof(Wide) < 32), Wide, W32>;
    Each<64, Wide>(d, s, p, p + end[0]);
    Each<32, V32>(d, s, p + end[0], p + end[1]);
    Each<16, W16>(d, s, p + end[1], p + end[2]);
    Each<8, W16>(d, s, p + end[2], p + end[3]);
    Each<4, W16>(d, s, p + end[3], p + end[4]);
    Each<2, W16>(d, s, p + end[4], p + end[5]);
}

using CopyFn = void (*)(uint8_t*, const uint8_t*, const Piece*, const uint32_t*);

void CopyPlain(uint8_t* d, const uint8_t* s, const Piece* p, const uint32_t* end) { CopyAll<W16>(d, s, p, end); }

#if defined(__x86_64__) && defined(__GNUC__)
// Functions of their own, so each is compiled for its instruction set and
// picked once at run time.
__attribute__((target("avx512f"))) void CopyAvx512(uint8_t* d, const uint8_t* s, const Piece* p, const uint32_t* end) {
    CopyAll<W64>(d, s, p, end);
}
__attribute__((target("avx2"))) void CopyAvx2(uint8_t* d, const uint8_t* s, const Piece* p, const uint32_t* end) {
    CopyAll<W32>(d, s, p, end);
}
CopyFn PickCopy() {
    if (__builtin_cpu_supports("avx512f")) return CopyAvx512;
    if (__builtin_cpu_supports("avx2")) return CopyAvx2;
    return CopyPlain;
}
#else
CopyFn PickCopy() { return CopyPlain; }
#endif

template <class T>
void CutRuns(const uint8_t* src, size_t sp, int w, int h, T key, size_t dp, std::vector<Piece> (&out)[KeyedPieces::kSizes],
             std::vector<uint8_t>& packed) {
    for (int j = 0; j < h; ++j) {
        const T* row = reinterpret_cast<const T*>(src + static_cast<size_t>(j) * sp);
        const uint32_t rowDst = static_cast<uint32_t>(static_cast<size_t>(j) * dp);
        for (int x = 0; x < w;) {
            if (row[x] == key) {
                ++x;
                continue;
            }
            int e = x + 1;
            while (e < w && row[e] != key) ++e;
            const uint32_t at = static_cast<uint32_t>(x * sizeof(T)), len = static_cast<uint32_t>((e - x) * sizeof(T));
            // Taken before the insert, so it is the offset at which this run starts in the packed
            // pixels.
            const uint32_t from = static_cast<uint32_t>(packed.size());
            packed.insert(packed.end(), reinterpret_cast<const uint8_t*>(row + x), reinterpret_cast<const uint8_t*>(row + e));
            // A run holds at least one pixel of 2 or 4 bytes, so the search stops at the 2-byte
            // size at the latest.
            int k = 0;
            while (kBytes[k] > len) ++k;
            const uint32_t n = kBytes[k];
            auto put = [&](uint32_t o) { out[k].push_back({rowDst + at + o, from + o}); };
            uint32_t o = 0;
            for (; o + n <= len; o += n) put(o);
            // Eleven 16-bit pixels make 22 bytes: one 16-byte piece at 0, then one at 22 - 16 = 6.
            // It stays inside the run because n is never larger than len.
            if (o < len) put(len - n);
            x = e;
        }
    }
}

}  // namespace

// For 2-byte pixels only the low 16 bits of the key count. A fully transparent frame gives no
// pieces and still returns true, as there is simply nothing to copy.
bool KeyedPieces::Build(const uint8_t* src, size_t sp, int w, int h, int bpp, uint32_t key, size_t dp) {
    std::vector<Piece> bySize[kSizes];
    m_Packed.clear();
    if (bpp == 2) CutRuns<uint16_t>(src, sp, w, h, static_cast<uint16_t>(key), dp, bySize, m_Packed);
    else CutRuns<uint32_t>(src, sp, w, h, key, dp, bySize, m_Packed);
    size_t count = 0;
    for (const auto& v : bySize) count += v.size();
    m_nDstPitch = dp;
    m_Pieces.clear();
    // More than a piece for every 16 bytes of the frame: the vector kernels'
    // pass over every pixel is cheaper.
    if (count * 16 > static_cast<size_t>(w) * h * bpp) {
        // Swapping with empty vectors gives the memory back, which clear() would not. The end
        // indices go to 0 with them, so a later Copy finds no pieces to read.
        decltype(m_Pieces)().swap(m_Pieces);
        decltype(m_Packed)().swap(m_Packed);
        std::fill(std::begin(m_End), std::end(m_End), 0);
        return false;
    }
    m_Packed.shrink_to_fit();
    m_Pieces.reserve(count);
    for (int k = 0; k < kSizes; ++k) {
        m_Pieces.insert(m_Pieces.end(), bySize[k].begin(), bySize[k].end());
        m_End[k] = static_cast<uint32_t>(m_Pieces.size());
    }
    return true;
}

void KeyedPieces::Copy(uint8_t* dst) const {
    // The processor is asked on the first call only; later calls reuse the pointer.
    static const CopyFn copy = PickCopy();
    copy(dst, m_Packed.data(), m_Pieces.data(), m_End);
}

}  // namespace kitgfx
