// One frame of a keyed picture, cut once into plain copies of fixed sizes
// (64, 32, 16, 8, 4 and 2 bytes) that together cover exactly its opaque runs.
// A run of L bytes becomes pieces of the largest size that fits, the last one
// moved back to end with the run: pieces may overlap, but only ever over the
// same source bytes, so the order they land in does not matter. The copy is
// then one loop per size with no test per pixel, per run or per length, and
// transparent pixels cost nothing.
//
// The frame's opaque pixels are kept packed one run after another, so the
// copy reads one short stream instead of a stride through a sheet that may
// be far larger than the cache. The pieces hold destination offsets, so they
// are cut for one destination pitch (a game draws its sprites onto one back
// plane).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kitgfx {

class KeyedPieces {
public:
    // Cuts the w x h pixels at `src` (row pitch sp, bpp 2 or 4 bytes a pixel)
    // whose value is not `key`, for a destination of row pitch dp. False when
    // the runs are so short that a copy of them would cost more than going
    // over the whole frame (a speckled picture); the pieces are dropped then.
    bool Build(const uint8_t* src, size_t sp, int w, int h, int bpp, uint32_t key, size_t dp);
    // Copies the frame to the destination pixel at dst (pitch as built).
    void Copy(uint8_t* dst) const;
    size_t DstPitch() const { return m_nDstPitch; }

    static constexpr int kSizes = 6;  // 64, 32, 16, 8, 4, 2 bytes

    struct Piece {
        uint32_t dst, src;  // byte offsets: from the frame's top-left pixel, into the packed pixels
    };

private:
    std::vector<Piece> m_Pieces;  // by size, largest first
    std::vector<uint8_t> m_Packed;
    uint32_t m_End[kSizes] = {};  // where each size's pieces end
    size_t m_nDstPitch = 0;
};

}  // namespace kitgfx
