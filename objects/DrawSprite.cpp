/*
 * Draws the frame a sprite cursor shows onto the global draw plane. The cursor functions share
 * Target, which finds the frame and its landing point; the keyed, blended and additive ones then
 * hand over to the plane's own blits. The solid one goes to BltSolidColor, which locks both
 * surfaces, clips into a Span, picks the pixel form for the surface type and paints a one-colour
 * silhouette. Separately, the last two functions draw rectangle outlines by clearing thin strips
 * with a temporary fill colour.
 */
#include "DrawSprite.h"

#include <algorithm>
#include <cstring>

namespace {

// The frame a cursor shows and where it lands, or false when there is nothing
// to draw (hidden cursor, no table, no picture, no draw plane).
bool Target(CSpriteCursor* cursor, int x, int y, const SpriteFrame** frame, int* tx, int* ty) {
    if (!cursor || !cursor->IsVisible() || !g_lpDrawPlane) return false;
    const SpriteFrame* f = cursor->CurrentFrame();
    if (!f || !f->plane) return false;
    int ox = 0, oy = 0;
    // The caller's position is shifted by the frame's own offset and then by the cursor's: x 100
    // with a frame offset of -8 and a cursor offset of 3 lands at 95. Neither offset is scaled
    // when the caller stretches the sprite.
    cursor->GetOffset(ox, oy);
    *frame = f;
    *tx = x + f->ox + ox;
    *ty = y + f->oy + oy;
    // The outputs are written just on this path, so callers must test the result before they use
    // their uninitialised frame and position.
    return true;
}

// Pixel forms of one surface type: the colour as written, and the key test.
struct Pixel16 {
    using T = uint16_t;
    static constexpr int kBytes = 2;
    uint16_t key, colour;
    bool IsSprite(const uint8_t* p) const {
        uint16_t v;
        // Copying the bytes instead of casting the pointer keeps the read valid for any alignment;
        // Put writes the same way.
        std::memcpy(&v, p, 2);
        return v != key;
    }
    void Put(uint8_t* p) const { std::memcpy(p, &colour, 2); }
};

struct Pixel24 {
    static constexpr int kBytes = 3;
    uint8_t key[3], colour[3];
    bool IsSprite(const uint8_t* p) const { return p[0] != key[0] || p[1] != key[1] || p[2] != key[2]; }
    void Put(uint8_t* p) const {
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
    }
};

struct Pixel32 {
    static constexpr int kBytes = 4;
    uint32_t key, colour;
    bool IsSprite(const uint8_t* p) const {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v != key;
    }
    void Put(uint8_t* p) const { std::memcpy(p, &colour, 4); }
};

// Colour part 16 bits, then the alpha byte; the fourth byte is left alone.
struct Pixel16A {
    static constexpr int kBytes = 4;
    uint16_t key, colour;
    bool IsSprite(const uint8_t* p) const {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v != key;
    }
    void Put(uint8_t* p) const {
        std::memcpy(p, &colour, 2);
        p[2] = 0xFF;
    }
};

// B, G, R, A: the key test looks at the colour bytes only.
struct Pixel32A {
    static constexpr int kBytes = 4;
    uint32_t key, colour;
    bool IsSprite(const uint8_t* p) const {
        uint32_t v;
        std::memcpy(&v, p, 4);
        // Masking out the top byte lets a key-coloured pixel count as transparent whatever alpha
        // it holds, whereas Pixel32 compares all 32 bits.
        return (v & 0xFFFFFF) != (key & 0xFFFFFF);
    }
    void Put(uint8_t* p) const { std::memcpy(p, &colour, 4); }
};

// A source with keying turned off: every pixel is part of the sprite.
template <class P>
struct Unkeyed : P {
    explicit Unkeyed(const P& p) : P(p) {}
    bool IsSprite(const uint8_t*) const { return true; }
};

struct Span {
    int dx, dy, w, h;         // clipped destination rectangle
    int sx, sy;               // source pixel of (dx, dy) in the one-to-one case
    int x0, y0;               // unclipped destination origin
    int dstW, dstH;           // unclipped destination size
    int srcL, srcT, srcW, srcH;  // source rectangle
};

template <class P>
void FillPixels(const P& px, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, const Span& s) {
    constexpr int B = P::kBytes;
    // Both dimensions must match: a sprite stretched in one direction alone still needs the
    // sampling branch for its rows and columns.
    bool oneToOne = s.dstW == s.srcW && s.dstH == s.srcH;
    for (int row = 0; row < s.h; ++row) {
        uint8_t* d = dst + static_cast<size_t>(s.dy + row) * dstPitch + static_cast<size_t>(s.dx) * B;
        if (oneToOne) {
            const uint8_t* p = src + static_cast<size_t>(s.sy + row) * srcPitch + static_cast<size_t>(s.sx) * B;
            int n = s.w;
            // Eight pixels a step; hit flashes cover whole sprites every frame.
            for (; n >= 8; n -= 8, p += 8 * B, d += 8 * B) {
                if (px.IsSprite(p + 0 * B)) px.Put(d + 0 * B);
                if (px.IsSprite(p + 1 * B)) px.Put(d + 1 * B);
                if (px.IsSprite(p + 2 * B)) px.Put(d + 2 * B);
                if (px.IsSprite(p + 3 * B)) px.Put(d + 3 * B);
                if (px.IsSprite(p + 4 * B)) px.Put(d + 4 * B);
                if (px.IsSprite(p + 5 * B)) px.Put(d + 5 * B);
                if (px.IsSprite(p + 6 * B)) px.Put(d + 6 * B);
                if (px.IsSprite(p + 7 * B)) px.Put(d + 7 * B);
            }
            // Takes the pixels left over from the blocks of eight, at most seven: a row of 20 is
            // two blocks and then 4 here. Both pointers have already moved past the blocks.
            for (; n > 0; --n, p += B, d += B)
                if (px.IsSprite(p)) px.Put(d);
        } else {
            // Nearest neighbour from the unclipped origin, so a clipped part
            // samples the same source pixels as the whole would.
            int sy = s.srcT + static_cast<int>(static_cast<int64_t>(s.dy + row - s.y0) * s.srcH / s.dstH);
            const uint8_t* line = src + static_cast<size_t>(sy) * srcPitch;
            for (int col = 0; col < s.w; ++col, d += B) {
                // Example: 16 source pixels stretched to 32 put destination column 5 on source
                // column 5 * 16 / 32 = 2. The last column, 31, gives 15, so the index stays below
                // srcW. The 64-bit product cannot overflow where a 32-bit one might.
                int sx = s.srcL + static_cast<int>(static_cast<int64_t>(s.dx + col - s.x0) * s.srcW / s.dstW);
                const uint8_t* p = line + static_cast<size_t>(sx) * B;
                if (px.IsSprite(p)) px.Put(d);
            }
        }
    }
}

template <class P>
void Fill(const P& px, uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, const Span& s, bool keyed) {
    // Keying is decided once per blit through the template type, which spares the inner loops a
    // test of the flag at each pixel.
    if (keyed) FillPixels(px, dst, dstPitch, src, srcPitch, s);
    else FillPixels(Unkeyed<P>(px), dst, dstPitch, src, srcPitch, s);
}

void SplitKey24(uint32_t key, uint8_t out[3]) {
    out[0] = static_cast<uint8_t>(key);
    out[1] = static_cast<uint8_t>(key >> 8);
    out[2] = static_cast<uint8_t>(key >> 16);
}

}  // namespace

int DrawSprite(CSpriteCursor* cursor, int x, int y, const KitSize* size) {
    const SpriteFrame* f;
    int tx, ty;
    if (!Target(cursor, x, y, &f, &tx, &ty)) return 0;
    return g_lpDrawPlane->BltKeyed(f->plane, tx, ty, &f->rect, size, nullptr);
}

int DrawSpriteBlend(CSpriteCursor* cursor, int x, int y, int alpha, const KitSize* size) {
    const SpriteFrame* f;
    int tx, ty;
    if (!Target(cursor, x, y, &f, &tx, &ty)) return 0;
    return g_lpDrawPlane->BltBlendKeyed(f->plane, tx, ty, alpha, &f->rect, size, nullptr);
}

int DrawSpriteAdd(CSpriteCursor* cursor, int x, int y, int fade, const KitSize* size) {
    const SpriteFrame* f;
    int tx, ty;
    if (!Target(cursor, x, y, &f, &tx, &ty)) return 0;
    return g_lpDrawPlane->BltAddFade(f->plane, tx, ty, fade, &f->rect, size, nullptr);
}

int DrawSpriteSolid(CSpriteCursor* cursor, int x, int y, uint32_t colour, const KitSize* size) {
    const SpriteFrame* f;
    int tx, ty;
    if (!Target(cursor, x, y, &f, &tx, &ty)) return 0;
    return BltSolidColor(f->plane, tx, ty, colour, &f->rect, size, nullptr);
}

int BltSolidColor(CFastPlane* source, int x, int y, uint32_t colour, const KitRect* rect,
                  const KitSize* size, const KitRect* clip) {
    CFastPlane* dst = g_lpDrawPlane;
    if (!dst || !source) return kSolidLockFailed;
    void* dstBits = nullptr;
    void* srcBits = nullptr;
    int dstPitch = 0, srcPitch = 0;
    if (dst->Lock(&dstBits, &dstPitch) != 0) return kSolidLockFailed;
    // A plane drawn onto itself is locked once and its pointer shared; the unlock helper makes the
    // same distinction, so locks and unlocks stay paired on each exit below.
    if (source == dst) {
        srcBits = dstBits;
        srcPitch = dstPitch;
    } else if (source->Lock(&srcBits, &srcPitch) != 0) {
        dst->Unlock();
        return kSolidLockFailed;
    }
    auto unlock = [&] {
        if (source != dst) source->Unlock();
        dst->Unlock();
    };
    int type = dst->GetSurfaceType();
    // One pixel form serves for both surfaces, giving a single pixel size and key layout, so the
    // two types have to be equal.
    if (source->GetSurfaceType() != type) {
        unlock();
        return kSolidTypeMismatch;
    }

    uint32_t key = source->GetColorKeyPixel();
    const bool keyed = source->HasColorKey();
    uint32_t R = colour & 255, G = (colour >> 8) & 255, Bl = (colour >> 16) & 255;

    // Source rectangle, kept inside the source picture so that a frame cut
    // beyond its picture never reads outside it.
    int sw = 0, sh = 0, dw = 0, dh = 0;
    source->GetSize(sw, sh);
    dst->GetSize(dw, dh);
    KitRect sr = rect ? *rect : KitRect{0, 0, sw, sh};
    int cutL = std::max(0, -sr.left), cutT = std::max(0, -sr.top);
    sr.left = std::max(sr.left, 0);
    sr.top = std::max(sr.top, 0);
    sr.right = std::min(sr.right, sw);
    sr.bottom = std::min(sr.bottom, sh);
    Span s{};
    s.srcL = sr.left;
    s.srcT = sr.top;
    s.srcW = sr.Width();
    s.srcH = sr.Height();
    bool scaled = size != nullptr && (size->cx != s.srcW || size->cy != s.srcH);
    // Cutting the source on the left or top must not slide the picture. With a rectangle starting
    // at -4, reading begins at source column 0, and x moves 4 to the right to keep that column in
    // its place.
    if (!scaled) {
        x += cutL;
        y += cutT;
    }
    s.x0 = x;
    s.y0 = y;
    s.dstW = scaled ? size->cx : s.srcW;
    s.dstH = scaled ? size->cy : s.srcH;
    // A rectangle wholly outside the picture ends up with zero or negative width or height here.
    // Leaving now also keeps zero destination sizes out of the divisions in FillPixels. Having
    // nothing to paint counts as drawn, not as a failure.
    if (s.srcW <= 0 || s.srcH <= 0 || s.dstW <= 0 || s.dstH <= 0) {
        unlock();
        return kSolidDrawn;
    }

    // The plane's clip rectangle is cut to the surface itself before the optional clip narrows it
    // further. This keeps writes inside the locked memory and the row and column numbers
    // non-negative for the size_t casts in FillPixels.
    KitRect area = dst->GetClipRect();
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, dw);
    area.bottom = std::min(area.bottom, dh);
    if (clip) {
        area.left = std::max(area.left, clip->left);
        area.top = std::max(area.top, clip->top);
        area.right = std::min(area.right, clip->right);
        area.bottom = std::min(area.bottom, clip->bottom);
    }
    int l = std::max(x, area.left), t = std::max(y, area.top);
    int r = std::min(x + s.dstW, area.right), b = std::min(y + s.dstH, area.bottom);
    if (l >= r || t >= b) {
        unlock();
        return kSolidDrawn;
    }
    s.dx = l;
    s.dy = t;
    s.w = r - l;
    s.h = b - t;
    // What clipping removes at the left or top is skipped in the source too: with x at -5 and the
    // area starting at 0, reading begins 5 pixels into the source rectangle. FillPixels uses sx
    // and sy for unscaled copies; stretched ones work from x0 and y0.
    s.sx = s.srcL + (l - x);
    s.sy = s.srcT + (t - y);

    auto* d = static_cast<uint8_t*>(dstBits);
    auto* p = static_cast<const uint8_t*>(srcBits);
    // The colour argument holds red in its lowest byte, and low bits are dropped to fit. Red 255,
    // green 128, blue 0 becomes 0xFC00 here with six green bits, and 0x7E00 in the five-bit form
    // below.
    uint16_t c565 = static_cast<uint16_t>((R >> 3) << 11 | (G >> 2) << 5 | (Bl >> 3));
    uint16_t c555 = static_cast<uint16_t>((R >> 3) << 10 | (G >> 3) << 5 | (Bl >> 3));
    switch (type) {
    case 3: Fill(Pixel16{static_cast<uint16_t>(key), c565}, d, dstPitch, p, srcPitch, s, keyed); break;
    case 4: Fill(Pixel16{static_cast<uint16_t>(key), c555}, d, dstPitch, p, srcPitch, s, keyed); break;
    case 5: {
        Pixel24 px{};
        SplitKey24(key, px.key);
        px.colour[0] = static_cast<uint8_t>(Bl);
        px.colour[1] = static_cast<uint8_t>(G);
        px.colour[2] = static_cast<uint8_t>(R);
        Fill(px, d, dstPitch, p, srcPitch, s, keyed);
        break;
    }
    case 6: {
        // Same key split as type 5, but the colour bytes are stored in the order red, green, blue
        // instead of blue, green, red.
        Pixel24 px{};
        SplitKey24(key, px.key);
        px.colour[0] = static_cast<uint8_t>(R);
        px.colour[1] = static_cast<uint8_t>(G);
        px.colour[2] = static_cast<uint8_t>(Bl);
        Fill(px, d, dstPitch, p, srcPitch, s, keyed);
        break;
    }
    case 7: Fill(Pixel32{key, Bl | G << 8 | R << 16}, d, dstPitch, p, srcPitch, s, keyed); break;
    case 8: Fill(Pixel32{key, R | G << 8 | Bl << 16}, d, dstPitch, p, srcPitch, s, keyed); break;
    case 10: Fill(Pixel16A{static_cast<uint16_t>(key), c565}, d, dstPitch, p, srcPitch, s, keyed); break;
    case 11: Fill(Pixel16A{static_cast<uint16_t>(key), c555}, d, dstPitch, p, srcPitch, s, keyed); break;
    // The alpha byte is set to 255 so that the silhouette is fully opaque in the destination.
    case 12: Fill(Pixel32A{key, Bl | G << 8 | R << 16 | 0xFFu << 24}, d, dstPitch, p, srcPitch, s, keyed); break;
    default: break;  // palette and unknown types: no silhouette
    }
    unlock();
    return kSolidDrawn;
}

void FillRectEdge(CFastPlane* plane, int x, int y, int w, int h, uint32_t colour) {
    if (!plane || plane->GetKind() != 3) return;
    plane->SetFillColor(colour);
    plane->Clear(x, y, x + w, y + h);
    // The fill colour is state kept on the plane, so it is put back to 0 for later clears; a
    // different colour set before the call is not restored.
    plane->SetFillColor(0);
}

// Each edge is tested on its own against the 640 by 480 screen, so a frame that is partly outside
// still shows its other edges. With x 600 and w 100 the right edge falls on column 699 and is
// skipped. The -1 keeps the far edges inside the rectangle: x 5 and w 10 cover columns 5 to 14.
void DrawRectFrame(CFastPlane* plane, int x, int y, int w, int h, uint32_t colour) {
    if (0 <= x && x < 640) FillRectEdge(plane, x, y, 1, h, colour);
    if (0 <= y && y < 480) FillRectEdge(plane, x, y, w, 1, colour);
    if (0 <= x + w - 1 && x + w - 1 < 640) FillRectEdge(plane, x + w - 1, y, 1, h, colour);
    if (0 <= y + h - 1 && y + h - 1 < 480) FillRectEdge(plane, x, y + h - 1, w, 1, colour);
}
