// The clip step every blit shares: where the destination rectangle lands on
// the target once the target's area and an extra clip have cut it, and which
// source pixel each destination pixel takes (one to one, or nearest neighbour
// when a destination size scales the source rectangle).
#pragma once
#include <cstdint>

#include "KitTypes.h"

struct BlitSpan {
    int dstX = 0, dstY = 0;        // top-left of the clipped destination
    int width = 0, height = 0;     // clipped size (both > 0 when ClipBlit succeeds)
    // Source rectangle and the unclipped destination size it maps onto.
    int srcLeft = 0, srcTop = 0, srcW = 0, srcH = 0;
    int dstW = 0, dstH = 0;
    int skipX = 0, skipY = 0;      // destination columns/rows cut off at the left/top
    bool scaled = false;

    // Source column of clipped destination column i (0 <= i < width), and row.
    int SrcX(int i) const {
        return scaled ? srcLeft + static_cast<int>(static_cast<int64_t>(i + skipX) * srcW / dstW) : srcLeft + skipX + i;
    }
    int SrcY(int j) const {
        return scaled ? srcTop + static_cast<int>(static_cast<int64_t>(j + skipY) * srcH / dstH) : srcTop + skipY + j;
    }
};

// srcRect: the source rectangle (cut to the source's srcWidth x srcHeight, the
// destination moving with a cut at the left or top); (x, y): where its top-left
// lands; dstSize: scale to this size (null, or equal to the source size: one
// to one); target: the destination's clip rectangle; clip: a further clip or
// null. False when nothing remains to draw.
bool ClipBlit(const KitRect& srcRect, int srcWidth, int srcHeight, int x, int y,
              const KitSize* dstSize, const KitRect& target, const KitRect* clip, BlitSpan& out);
