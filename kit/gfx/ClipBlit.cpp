/*
 * Turns a blit request into a span in two cuts: first the source rectangle against its picture,
 * with the destination shrinking along, then the destination against the target and the optional
 * clip. BlitSpan's SrcX and SrcY later map the remaining pixels back to the source.
 */
#include "ClipBlit.h"

#include <algorithm>

bool ClipBlit(const KitRect& srcRect, int srcWidth, int srcHeight, int x, int y,
              const KitSize* dstSize, const KitRect& target, const KitRect* clip, BlitSpan& out) {
    int sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
    if (sr <= sl || sb <= st) return false;
    bool scaled = dstSize && (dstSize->cx != sr - sl || dstSize->cy != sb - st);
    if (scaled && (dstSize->cx <= 0 || dstSize->cy <= 0)) return false;
    int64_t dw = scaled ? dstSize->cx : sr - sl;
    int64_t dh = scaled ? dstSize->cy : sb - st;
    // A source rectangle reaching outside the picture is cut to it; the
    // destination shrinks in proportion so the picture is not stretched.
    int64_t dx = x, dy = y;
    // Source -4 to 12 drawn 32 wide: 4 * 32 / 16 = 8, so dx moves right by 8, dw becomes 24 and sl
    // 0.
    if (sl < 0) { dx += (int64_t)(-sl) * dw / (sr - sl); dw -= (int64_t)(-sl) * dw / (sr - sl); sl = 0; }
    if (st < 0) { dy += (int64_t)(-st) * dh / (sb - st); dh -= (int64_t)(-st) * dh / (sb - st); st = 0; }
    if (sr > srcWidth) { if (sr - sl > 0) dw -= (int64_t)(sr - srcWidth) * dw / (sr - sl); sr = srcWidth; }
    if (sb > srcHeight) { if (sb - st > 0) dh -= (int64_t)(sb - srcHeight) * dh / (sb - st); sb = srcHeight; }
    if (sr <= sl || sb <= st || dw <= 0 || dh <= 0) return false;
    if (!scaled) { dw = sr - sl; dh = sb - st; }

    int64_t cl = target.left, ct = target.top, cr = target.right, cb = target.bottom;
    if (clip) {
        cl = std::max<int64_t>(cl, clip->left); ct = std::max<int64_t>(ct, clip->top);
        cr = std::min<int64_t>(cr, clip->right); cb = std::min<int64_t>(cb, clip->bottom);
    }
    // 64-bit values keep dx + dw from overflowing for far-off positions.
    int64_t l = std::max(dx, cl), t = std::max(dy, ct);
    int64_t r = std::min(dx + dw, cr), b = std::min(dy + dh, cb);
    if (r <= l || b <= t) return false;

    out.dstX = static_cast<int>(l);
    out.dstY = static_cast<int>(t);
    out.width = static_cast<int>(r - l);
    out.height = static_cast<int>(b - t);
    out.srcLeft = sl;
    out.srcTop = st;
    out.srcW = sr - sl;
    out.srcH = sb - st;
    out.dstW = static_cast<int>(dw);
    out.dstH = static_cast<int>(dh);
    // Counted from the uncut edge so clipping does not shift the picture: with dx = -5 and cl = 0,
    // unscaled column 0 shows source column srcLeft + 5.
    out.skipX = static_cast<int>(l - dx);
    out.skipY = static_cast<int>(t - dy);
    out.scaled = scaled;
    return true;
}
