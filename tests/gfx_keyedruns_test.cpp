// Keyed blits of a picture drawn more than once walk the opaque runs or the
// pieces it keeps; they must leave exactly the pixels the per-pixel
// reference leaves, and forget what they kept whenever the picture or its
// key changes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CFastPlane.h"
#include "PixelFormat.h"
#include "support/PixelReference.h"
#include "support/RealSprites.h"

namespace {

std::string DataFile(const char* name) { return std::string(TOLV_DATA_DIR) + "/../" + name; }


enum class Kind { Keyed, BlendKeyed, Add };

int Draw(CFastPlane& dst, CFastPlane& src, const KitRect& r, int x, int y, Kind k, const KitSize* size = nullptr,
         const KitRect* clip = nullptr) {
    switch (k) {
        case Kind::Keyed: return dst.BltKeyed(&src, x, y, &r, size, clip);
        case Kind::BlendKeyed: return dst.BltBlendKeyed(&src, x, y, 100, &r, size, clip);
        case Kind::Add: return dst.BltAddFade(&src, x, y, 200, &r, size, clip);
    }
    return -1;
}

// A speckled background, so a skipped or extra pixel shows.
void Fill(CFastPlane& p, int type, int width = 640, int height = 480) {
    p.Create(width, height, type);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.SetPixel(x, y, kitgfx::EncodePixel(type, x * 7 & 255, y * 3 & 255, (x ^ y) & 255));
}

bool Same(const CFastPlane& a, const CFastPlane& b) {
    int w, h;
    a.GetSize(w, h);
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(kitgfx::BytesPerPixel(a.GetSurfaceType()));
    for (int y = 0; y < h; ++y)
        if (std::memcmp(a.Pixels() + y * a.Pitch(), b.Pixels() + y * b.Pitch(), row) != 0) return false;
    return true;
}

// The same colours, pixel for pixel (the spare bits of a 32-bit pixel aside);
// where not, says where first.
::testing::AssertionResult SameColours(const CFastPlane& got, const CFastPlane& want) {
    int w, h;
    want.GetSize(w, h);
    const int type = want.GetSurfaceType();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!(test::Split(type, got.GetPixel(x, y)) == test::Split(type, want.GetPixel(x, y))))
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y << ": " << std::hex
                                                     << got.GetPixel(x, y) << " for " << want.GetPixel(x, y);
    return ::testing::AssertionSuccess();
}

// The reference: every source pixel that is not the key, looked up one by
// one and landing where the plane and the clip let it, copied or blended by
// its formula.
void Reference(CFastPlane& dst, const CFastPlane& src, const KitRect& r, int x, int y, Kind k = Kind::Keyed,
               const KitRect* clip = nullptr) {
    const uint32_t key = src.GetColorKeyPixel();
    const int type = dst.GetSurfaceType();
    for (int j = r.top; j < r.bottom; ++j)
        for (int i = r.left; i < r.right; ++i) {
            const int dx = x + i - r.left, dy = y + j - r.top;
            if (clip && (dx < clip->left || dx >= clip->right || dy < clip->top || dy >= clip->bottom)) continue;
            const uint32_t v = src.GetPixel(i, j);
            if (v == key) continue;
            if (k == Kind::Keyed) {
                dst.SetPixel(dx, dy, v);
                continue;
            }
            const test::Chan c = k == Kind::BlendKeyed
                                     ? test::BlendPixel(type, test::Blend::kBlendKeyed, 100, v, dst.GetPixel(dx, dy))
                                     : test::BlendPixel(type, test::Blend::kAdd, 200, v, dst.GetPixel(dx, dy));
            const uint32_t packed =
                type == 3 ? static_cast<uint32_t>(c.r << 11 | c.g << 5 | c.b) : static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
            dst.SetPixel(dx, dy, packed);
        }
}

// Frames of the game's own sheets, drawn whole, cut at each edge of the
// plane in turn, cut at two corners and clipped, onto planes of two pitches,
// after the frame was drawn often enough to keep its runs and pieces: every
// pixel as the per-pixel reference leaves it.
TEST(KeyedRuns, RealSpritesLandAsThePixelByPixelReference) {
    for (int type : {3, 7}) {
        for (const test::RealSprite& sp : test::kRealSprites) {
            CFastPlane sheet;
            if (sheet.Load(DataFile(sp.sheet)) != 0) GTEST_SKIP() << "the game's data is not built";
            sheet.ConvertTo(type);
            const KitRect& r = sp.rect;
            const int w = r.right - r.left, h = r.bottom - r.top;
            for (const KitSize plane : {KitSize{640, 480}, KitSize{333, 257}}) {
                CFastPlane background;
                Fill(background, type, plane.cx, plane.cy);
                const int W = plane.cx, H = plane.cy, cx = (W - w) / 2, cy = (H - h) / 2;
                struct Placement {
                    const char* what;
                    int x, y;
                    KitRect clip;  // empty: none
                } placements[] = {
                    {"whole", cx, cy, {}},
                    {"cut at the left", -w / 3, cy, {}},
                    {"cut at the top", cx, -h / 3, {}},
                    {"cut at the right", W - 2 * w / 3, cy, {}},
                    {"cut at the bottom", cx, H - 2 * h / 3, {}},
                    {"cut at the top left", -w / 3, -h / 3, {}},
                    {"cut at the bottom right", W - 2 * w / 3, H - 2 * h / 3, {}},
                    {"clipped", cx, cy, {cx + w / 4, cy + h / 4, cx + 3 * w / 4 + 1, cy + 3 * h / 4 + 1}},
                };
                for (Kind kind : {Kind::Keyed, Kind::BlendKeyed, Kind::Add}) {
                    for (const Placement& p : placements) {
                        SCOPED_TRACE(::testing::Message() << sp.sheet << " type " << type << " plane " << W << "x" << H
                                                          << " kind " << static_cast<int>(kind) << " " << p.what);
                        const KitRect* clip = p.clip.right ? &p.clip : nullptr;
                        sheet.SetPixel(0, 0, sheet.GetPixel(0, 0));  // forget what earlier cases kept
                        CFastPlane warm, got, want;
                        for (CFastPlane* q : {&warm, &got, &want}) {
                            q->Create(W, H, type);
                            q->BltOpaque(&background, 0, 0);
                        }
                        // Drawn over and over first, as a frame is in play.
                        for (int i = 0; i < 3; ++i) Draw(warm, sheet, r, p.x, p.y, kind, nullptr, clip);
                        ASSERT_EQ(Draw(got, sheet, r, p.x, p.y, kind, nullptr, clip), 0);
                        Reference(want, sheet, r, p.x, p.y, kind, clip);
                        EXPECT_TRUE(SameColours(got, want));
                    }
                }
            }
        }
    }
}

// Scaled frames have no per-pixel reference here; drawn over and over they
// must leave what the first blit left.
TEST(KeyedRuns, RepeatedScaledBlitsOfRealSpritesMatchTheFirst) {
    struct Placement {
        int x, y;
        KitSize size;
    } const placements[] = {
        {60, 10, {200, 150}},   // scaled down
        {-5, -5, {500, 520}},   // scaled up, cut
    };
    for (int type : {3, 7}) {
        for (const test::RealSprite& sp : test::kRealSprites) {
            CFastPlane sheet;
            if (sheet.Load(DataFile(sp.sheet)) != 0) GTEST_SKIP() << "the game's data is not built";
            sheet.ConvertTo(type);
            for (Kind kind : {Kind::Keyed, Kind::BlendKeyed, Kind::Add}) {
                for (const Placement& p : placements) {
                    CFastPlane first, later, scratch;
                    Fill(first, type);
                    Fill(later, type);
                    Fill(scratch, type);
                    sheet.SetPixel(0, 0, sheet.GetPixel(0, 0));  // forget what earlier cases kept
                    Draw(first, sheet, sp.rect, p.x, p.y, kind, &p.size);
                    Draw(scratch, sheet, sp.rect, p.x, p.y, kind, &p.size);
                    Draw(later, sheet, sp.rect, p.x, p.y, kind, &p.size);
                    EXPECT_TRUE(Same(first, later)) << sp.sheet << " type " << type << " kind " << static_cast<int>(kind)
                                                    << " at " << p.x << "," << p.y;
                }
            }
        }
    }
}

// A picture of long runs (worth keeping), drawn often enough to keep them,
// then changed in every way a picture can change: a wide one and a narrow
// one, in both pixel widths.
void EveryChangeIsSeen(int type, int width) {
    SCOPED_TRACE("type " + std::to_string(type) + " width " + std::to_string(width));
    CFastPlane src;
    src.Create(width, 6, type);
    const uint32_t key = src.GetColorKeyPixel();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < width; ++x)
            src.SetPixel(x, y, (x / 40 + y) % 3 == 0 ? key : kitgfx::EncodePixel(type, x, y * 40, 90));
    const KitRect whole{0, 0, width, 6};
    const int bpp = kitgfx::BytesPerPixel(type);

    auto check = [&](const char* what) {
        CFastPlane warm, got, want;
        Fill(warm, type);
        Fill(got, type);
        Fill(want, type);
        warm.BltKeyed(&src, 10, 10);
        warm.BltKeyed(&src, 10, 10);
        got.BltKeyed(&src, 10, 10);
        Reference(want, src, whole, 10, 10);
        EXPECT_TRUE(Same(got, want)) << what;
    };
    check("as made");

    void* px;
    int pitch;
    src.Lock(&px, &pitch);
    // A key pixel made opaque and an opaque one made the key.
    auto poke = [&](int x, int y, uint32_t v) { std::memcpy(static_cast<uint8_t*>(px) + y * pitch + x * bpp, &v, bpp); };
    poke(3, 0, 0x1234);
    poke(6, 1, key);
    src.Unlock();
    check("written through Lock");

    src.SetPixel(50, 2, 0x4321);
    src.SetPixel(25, 2, key);
    check("SetPixel");

    src.SetFillColor(0x00FF00);
    src.Clear(30, 0, 90, 6);
    check("Clear");

    CFastPlane patch;
    patch.Create(8, 6, type);
    patch.DisableColorKey();
    src.BltOpaque(&patch, 0, 0);
    check("drawn onto");

    src.MosaicBlt(3);
    check("mosaic");

    src.SetColorKey(0, 0, 0);
    check("new key");

    src.DisableColorKey();
    CFastPlane got, want;
    Fill(got, type);
    Fill(want, type);
    got.BltKeyed(&src, 10, 10);
    got.BltKeyed(&src, 10, 10);
    want.BltOpaque(&src, 10, 10);
    EXPECT_TRUE(Same(got, want)) << "key off";
}

TEST(KeyedRuns, EveryChangeOfPixelsOrKeyIsSeen) {
    for (int type : {3, 7})
        for (int width : {240, 100}) EveryChangeIsSeen(type, width);
}

// Speckled pictures keep no runs but may keep their mask; a frame cut from
// the middle of one, also clipped at the plane's edge, still lands pixel for
// pixel.
TEST(KeyedRuns, SpeckledPicturesMatchThePixelByPixelCopy) {
    for (int type : {3, 7}) {
        CFastPlane src;
        src.Create(300, 40, type);
        const uint32_t key = src.GetColorKeyPixel();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x)
                src.SetPixel(x, y, (x * 7 + y * 13) % 3 == 0 ? key : kitgfx::EncodePixel(type, x, y, x ^ y));
        for (const KitRect& r : {KitRect{0, 0, 300, 40}, KitRect{37, 3, 90, 33}, KitRect{5, 0, 21, 40}}) {
            for (int x : {10, 620}) {
                CFastPlane got, want;
                Fill(got, type);
                Fill(want, type);
                for (int i = 0; i < 3; ++i) got.BltKeyed(&src, x, 100, &r);
                Reference(want, src, r, x, 100);
                EXPECT_TRUE(Same(got, want)) << "type " << type << " frame " << r.left << "," << r.top << " at " << x;
            }
        }
    }
}


// Frames drawn whole are copied through fixed-size pieces cut from their
// runs, the last piece of a run overlapping the one before it: runs of every
// length from 1 to 70 pixels, frames cut from a sheet, drawn in turn onto
// planes of two pitches and then onto one of them again, and more frames
// than the picture keeps pieces for, must all land pixel for pixel.
TEST(KeyedRuns, WholeFramesLandPixelForPixel) {
    auto same = [](const CFastPlane& a, const CFastPlane& b) {
        int w, h;
        a.GetSize(w, h);
        for (int y = 0; y < h; ++y)
            if (std::memcmp(a.Pixels() + y * a.Pitch(), b.Pixels() + y * b.Pitch(), static_cast<size_t>(a.Pitch())) != 0)
                return false;
        return true;
    };
    for (int type : {3, 7}) {
        CFastPlane sheet;
        sheet.Create(400, 90, type);
        const uint32_t key = sheet.GetColorKeyPixel();
        for (int y = 0; y < 90; ++y) {
            int x = y % 3, len = y % 70 + 1;
            while (x < 400) {
                for (int i = 0; i < len && x < 400; ++i, ++x) sheet.SetPixel(x, y, kitgfx::EncodePixel(type, x, y, x + y));
                for (int i = 0; i < 1 + (x + y) % 3 && x < 400; ++i, ++x) sheet.SetPixel(x, y, key);
                len = len % 70 + 1;
            }
        }
        const KitRect frames[] = {{0, 0, 400, 90}, {13, 5, 77, 53}, {250, 40, 266, 56}, {399, 89, 400, 90}};
        for (const KitRect& r : frames) {
            CFastPlane got[2], want[2];
            for (int k = 0; k < 2; ++k) {
                got[k].Create(k ? 333 : 640, 200, type);
                want[k].Create(k ? 333 : 640, 200, type);
                for (CFastPlane* p : {&got[k], &want[k]})
                    for (int y = 0; y < 200; ++y)
                        for (int x = 0; x < (k ? 333 : 640); ++x) p->SetPixel(x, y, kitgfx::EncodePixel(type, x * 5, y * 3, x ^ y));
                Reference(want[k], sheet, r, 3 + k, 7);
            }
            // In turn, then twice in a row onto the first: cut for it again.
            for (int i : {0, 1, 0, 1, 0, 0}) got[i].BltKeyed(&sheet, 3 + i, 7, &r);
            for (int k = 0; k < 2; ++k)
                EXPECT_TRUE(same(got[k], want[k])) << "type " << type << " frame " << r.left << "," << r.top << " pitch " << k;
        }
        // Far more frames than are kept, each drawn twice, then the first again.
        CFastPlane got, want;
        got.Create(640, 200, type);
        want.Create(640, 200, type);
        for (int i = 0; i < 700; ++i) {
            const KitRect r{i % 300, i % 40, i % 300 + 40, i % 40 + 20};
            got.BltKeyed(&sheet, 10, 10, &r);
            got.BltKeyed(&sheet, 10, 10, &r);
            Reference(want, sheet, r, 10, 10);
        }
        const KitRect first{0, 0, 40, 20};
        got.BltKeyed(&sheet, 10, 10, &first);
        Reference(want, sheet, first, 10, 10);
        EXPECT_TRUE(same(got, want)) << "type " << type << " after many frames";
    }
}

}  // namespace
