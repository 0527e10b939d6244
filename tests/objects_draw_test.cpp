// The sprite drawable, the drawing back-end and the movers' draw modes.
#include "CPartList.h"
#include "DrawSprite.h"
#include "support/ObjectsFixture.h"

namespace {

constexpr uint32_t kMagenta = PackRGB(255, 0, 255);

// A plane of the given type, filled with `fill` (24-bit RGB).
std::unique_ptr<CFastPlane> NewPlane(int w, int h, int type, uint32_t fill) {
    // The fill colour stays set on the plane after this, so a later plain Clear() repaints with
    // it. The screen is made with fill 0, which is why clearing it between checks gives black.
    auto p = std::make_unique<CFastPlane>();
    EXPECT_EQ(p->Create(w, h, type), 0);
    p->SetFillColor(fill);
    p->Clear();
    return p;
}

// Each test gets a black 640 x 480 type 3 screen as the global draw plane and a sprite set loaded
// from files written on the spot. Results are judged by reading pixels back.
class Drawing : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        screen = NewPlane(640, 480, 3, 0);
        // The global is a bare pointer while the fixture owns the plane. Some tests point it at a
        // plane of their own, and TearDown resets it in either case so nothing later draws through
        // a stale pointer.
        g_lpDrawPlane = screen.get();
        // Pose 0: two 8 x 8 frames; pose 1: one 16 x 12 frame. Green on magenta.
        test::WriteFile("sprites.bmp", test::MakeBmp(32, 12, 0x00FF00));
        test::WriteFile("set.txt",
                        "image 0 \"sprites.bmp\"\n"
                        "sprite 0\nframe 0 0 0 8 8\nframe 0 8 0 8 8\n"
                        "sprite 1\nframe 0 16 0 16 12\n");
        ASSERT_EQ(chara.Load("set.txt"), 0);
    }
    void TearDown() override {
        g_lpDrawPlane = nullptr;
        ObjectsTest::TearDown();
    }
    // Binds the set under number 7, the number the range error message reports. No pose is
    // selected yet, so callers must still call SetDirection before drawing.
    CGameObject* Bound(int type = 3) {
        auto* o = Make(type);
        o->CDrawable::SetSprite(7, chara.GetTable(), &chara);
        return o;
    }
    // Counts non-black pixels, with x1 and y1 exclusive. It reads the fixture's screen and not
    // g_lpDrawPlane, so tests that redirect the draw plane have to inspect their own plane.
    int Lit(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += screen->GetPixel(x, y) != 0;
        return n;
    }
    std::unique_ptr<CFastPlane> screen;
    CSpriteChara chara;
};

TEST_F(Drawing, SetDirectionSelectsPoseAndSize) {
    CGameObject* o = Make(3);
    o->CDrawable::SetSprite(7, chara.GetTable(), &chara);
    EXPECT_EQ(o->m_nWidth, 0);  // no pose chosen yet: empty hit rectangle
    o->SetDirection(0);
    EXPECT_EQ(o->m_nWidth, 8);
    // Moves to frame 1 so that the next two calls can be told apart: choosing pose 0 again keeps
    // frame 1, while changing to pose 1 starts at frame 0.
    o->m_SpriteCursor.Advance();
    o->SetDirection(0);  // same pose: the animation runs on
    EXPECT_EQ(o->m_SpriteCursor.GetFrameIndex(), 1);
    o->SetDirection(1);
    EXPECT_EQ(o->m_SpriteCursor.GetFrameIndex(), 0);
    EXPECT_EQ(o->m_nWidth, 16);
    EXPECT_EQ(o->m_nHeight, 12);
    // The set has poses 0 and 1, so these are the nearest values outside the range. A refused pose
    // logs one line and leaves direction 1 and its width of 16 in place.
    for (int bad : {-1, 2}) {
        log.clear();
        o->SetDirection(bad);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "CDrawable::SetDirectionで、 nDirectionが範囲外(nSpriteLoader=7 nNo=" + std::to_string(bad) + ")");
        EXPECT_EQ(o->m_nDirection, 1);
        EXPECT_EQ(o->m_nWidth, 16);
    }
}

TEST_F(Drawing, MissingSpriteSetIsLoggedAndDrawsNothing) {
    CGameObject* o = Make(3);
    log.clear();  // the flash's own creation binds a sprite set this test has not loaded
    o->CDrawable::SetSprite(4, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"CDrawable::SetSpriteで lpSpriteBaseがNULL",
                                              "CDrawable::SetSpriteで lpSpriteCharaがNULL"}));
    log.clear();
    o->SetDirection(0);
    EXPECT_EQ(log, (std::vector<std::string>{"CDrawable::SetDirectionで m_lpSpriteBaseがNULL"}));
    // Drawing an object without a sprite set returns 0 and touches no pixel, so callers need no
    // check of their own.
    EXPECT_EQ(o->Draw(10, 10, nullptr), 0);
    EXPECT_EQ(Lit(0, 0, 640, 480), 0);
    // Through the application's sprite list: an entry that cannot load.
    log.clear();
    o->SetSprite(3);
    EXPECT_EQ(o->m_lpSpriteBase, nullptr);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Drawing, DrawFamilyVisibilityAlphaAndAnimation) {
    CGameObject* o = Bound();
    o->SetDirection(0);
    // lit is the number of non-black pixels expected near the drawing position; frameAfter is the
    // cursor's frame after one draw that started at frame 0.
    struct Case { const char* what; std::function<void()> draw; int lit; int frameAfter; };
    // An 8 x 8 frame lights 64 pixels and the scaled one 16 x 16 = 256. Alpha 0 and 256 draw
    // nothing, yet the animation still advances, as it does for an invisible object. The cases
    // share one object, so those that change a flag set it back.
    std::vector<Case> cases = {
        {"keyed", [&] { o->Draw(100, 100, nullptr); }, 64, 1},
        {"blend 128", [&] { o->DrawBlend(100, 100, 128, nullptr); }, 64, 1},
        {"blend 256", [&] { o->DrawBlend(100, 100, 256, nullptr); }, 0, 1},
        {"blend 0", [&] { o->DrawBlend(100, 100, 0, nullptr); }, 0, 1},
        {"add 0", [&] { o->DrawAdd(100, 100, 0, nullptr); }, 0, 1},
        {"add 256", [&] { o->DrawAdd(100, 100, 256, nullptr); }, 0, 1},
        {"add 255", [&] { o->DrawAdd(100, 100, 255, nullptr); }, 64, 1},
        {"no advance", [&] { o->DrawNoAdvance(100, 100, nullptr); }, 64, 0},
        {"blend no advance", [&] { o->DrawBlendNoAdvance(100, 100, 100, nullptr); }, 64, 0},
        {"add no advance", [&] { o->DrawAddNoAdvance(&o->m_SpriteCursor, 100, 100, 100, nullptr); }, 64, 0},
        {"invisible", [&] { o->m_bVisible = 0; o->Draw(100, 100, nullptr); o->m_bVisible = 1; }, 0, 1},
        {"frozen", [&] { o->m_bAnimate = 0; o->DrawBlend(100, 100, 9, nullptr); o->m_bAnimate = 1; }, 64, 0},
        {"scaled", [&] { KitSize sz{16, 16}; o->Draw(100, 100, &sz); }, 256, 1},
    };
    for (auto& c : cases) {
        screen->Clear();
        // Both frames of pose 0 look alike, so only the cursor index shows whether a draw advanced
        // the animation. It must start from 0 for frameAfter to hold.
        o->m_SpriteCursor.SetFrameIndex(0);
        c.draw();
        // The window starts 10 pixels before the drawing position and ends well past a 16 x 16
        // sprite, so a shifted draw is still counted.
        EXPECT_EQ(Lit(90, 90, 130, 130), c.lit) << c.what;
        EXPECT_EQ(o->m_SpriteCursor.GetFrameIndex(), c.frameAfter) << c.what;
    }
}

TEST_F(Drawing, SilhouetteColourSizeAndGrey) {
    CGameObject* o = Bound();
    o->SetDirection(0);
    o->m_bSolidColor = 1;
    o->m_nColor = PackRGB(255, 0, 0);
    KitSize big{16, 16};
    o->Draw(100, 100, &big);  // the silhouette keeps the frame's own size
    EXPECT_EQ(Lit(90, 90, 130, 130), 64);
    // Red in the 5-6-5 layout of a type 3 plane: the five top bits set.
    EXPECT_EQ(screen->GetPixel(100, 100), 0xF800u);
    screen->Clear();
    o->DrawBlend(100, 100, 0x80, &big);  // grey of the alpha, own size
    EXPECT_EQ(Lit(90, 90, 130, 130), 64);
    // The alpha serves as all three colour channels, and the red in m_nColor plays no part. For
    // 0x80 that is 16, 32 and 16, packed as 0x8410.
    EXPECT_EQ(screen->GetPixel(107, 107), (0x80u >> 3) << 11 | (0x80u >> 2) << 5 | (0x80u >> 3));
    screen->Clear();
    o->DrawAdd(100, 100, 10, &big);  // additive at full strength, at the given size
    EXPECT_EQ(Lit(90, 90, 130, 130), 256);
    // Full green shows that the additive draw uses neither the silhouette colour nor the alpha of
    // 10.
    EXPECT_EQ(screen->GetPixel(100, 100), 0x07E0u);
}

TEST_F(Drawing, CursorOffsetsAndHiddenCursor) {
    CGameObject* o = Bound();
    o->SetDirection(0);
    // The offset is added to the drawing position: 100 + 5 = 105 and 100 - 3 = 97, so the frame
    // covers 105 to 112 across and 97 to 104 down.
    o->m_SpriteCursor.SetOffset(5, -3);
    o->DrawNoAdvance(100, 100, nullptr);
    EXPECT_EQ(Lit(105, 97, 113, 105), 64);
    // The same count over the whole screen proves that nothing was drawn outside that square.
    EXPECT_EQ(Lit(0, 0, 640, 480), 64);
    screen->Clear();
    o->m_SpriteCursor.SetVisible(false);
    // Called directly, without the object's own visibility flag in between, so it is the cursor's
    // flag that stops both draws.
    EXPECT_EQ(DrawSprite(&o->m_SpriteCursor, 100, 100, nullptr), 0);
    EXPECT_EQ(DrawSpriteSolid(&o->m_SpriteCursor, 100, 100, 0xFFFFFF, nullptr), 0);
    EXPECT_EQ(Lit(0, 0, 640, 480), 0);
}

// --- the silhouette blit -----------------------------------------------------

struct SolidCase {
    // Passed to Create for source and destination alike, since the silhouette blit needs both
    // planes to be of one type.
    int type;
    uint32_t colour;
    uint32_t raw;       // expected raw pixel (masked)
    // Bits of the pixel that are compared. For the 24-bit masks the top byte is left out; type 12
    // has its own check of that byte.
    uint32_t rawMask;
};

TEST_F(Drawing, BltSolidColorInEverySurfaceType) {
    const uint32_t red = PackRGB(255, 0, 0), white = 0xFFFFFF;
    for (SolidCase c : {SolidCase{3, white, 0xFFFF, 0xFFFF}, {3, red, 0xF800, 0xFFFF}, {4, white, 0x7FFF, 0xFFFF},
                        {4, red, 0x7C00, 0xFFFF}, {5, red, 0xFF0000, 0xFFFFFF}, {6, red, 0x0000FF, 0xFFFFFF},
                        {7, red, 0x00FF0000, 0xFFFFFFFF}, {8, red, 0x000000FF, 0xFFFFFFFF},
                        {10, red, 0xF800, 0xFFFF}, {11, red, 0x7C00, 0xFFFF}, {12, red, 0xFF0000, 0xFFFFFF}}) {
        // 13 x 3 source: sprite pixels except a key column at x = 2 and x = 9,
        // so both the eight-pixel steps and the remainder meet the key.
        auto src = NewPlane(13, 3, c.type, PackRGB(0, 200, 0));
        // From here on Clear paints the key colour. Its arguments are left, top, right and bottom
        // with the last two exclusive, so each call paints a column one pixel wide.
        src->SetFillColor(kMagenta);
        src->Clear(2, 0, 3, 3);
        src->Clear(9, 0, 10, 3);
        auto dst = NewPlane(40, 20, c.type, PackRGB(0, 0, 60));
        // Read back from the plane because the raw value of the same blue differs between surface
        // types.
        uint32_t background = dst->GetPixel(0, 0);
        g_lpDrawPlane = dst.get();
        EXPECT_EQ(BltSolidColor(src.get(), 5, 4, c.colour, nullptr, nullptr, nullptr), 0);
        for (int y = 3; y < 8; ++y)
            for (int x = 4; x < 19; ++x) {
                // The source lands at (5, 4), so it covers x 5 to 17 and y 4 to 6, and key columns
                // 2 and 9 fall on x = 7 and x = 14. The loops go one pixel further on each side to
                // catch writes past the edge.
                bool sprite = x >= 5 && x < 18 && y >= 4 && y < 7 && x != 7 && x != 14;
                uint32_t v = dst->GetPixel(x, y);
                if (sprite) {
                    EXPECT_EQ(v & c.rawMask, c.raw) << "type " << c.type << " at " << x << "," << y;
                } else {
                    EXPECT_EQ(v, background) << "type " << c.type << " at " << x << "," << y;
                }
            }
        if (c.type == 12) {
            // The blit fills the top byte of a type 12 pixel with 0xFF, although the colour passed
            // in leaves it 0.
            EXPECT_EQ(dst->GetPixel(5, 4) >> 24, 0xFFu);
        }
    }
}

TEST_F(Drawing, BltSolidColorRefusesMismatchedTypesAndIgnoresPalettes) {
    auto src = NewPlane(8, 8, 7, PackRGB(0, 200, 0));
    // A type 7 source on the type 3 screen gives error 2 before any pixel is written.
    EXPECT_EQ(BltSolidColor(src.get(), 0, 0, 0xFFFFFF, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(Lit(0, 0, 16, 16), 0);
    // Both planes were unlocked again: they still blit.
    auto same = NewPlane(8, 8, 3, PackRGB(0, 200, 0));
    EXPECT_EQ(BltSolidColor(same.get(), 0, 0, 0xFFFFFF, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Lit(0, 0, 16, 16), 64);
    EXPECT_EQ(screen->BltKeyed(src.get(), 20, 20), 0);

    auto palette = NewPlane(8, 8, 2, 0x808080);
    auto paletteScreen = NewPlane(16, 16, 2, 0);
    uint32_t before = paletteScreen->GetPixel(0, 0);
    g_lpDrawPlane = paletteScreen.get();
    // Type 2 planes are not an error: the call returns 0 and leaves the destination as it was.
    EXPECT_EQ(BltSolidColor(palette.get(), 0, 0, 0xFFFFFF, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(paletteScreen->GetPixel(3, 3), before);
}

TEST_F(Drawing, BltSolidColorClipsToTheScreenAndScales) {
    auto src = NewPlane(8, 8, 3, PackRGB(0, 200, 0));
    src->SetFillColor(kMagenta);
    src->Clear(0, 0, 8, 4);  // top half is key
    // Only columns 0 to 3 and rows 476 to 479 are visible, and those rows show source rows 0 to 3.
    EXPECT_EQ(BltSolidColor(src.get(), -4, 476, 0xFFFFFF, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Lit(0, 470, 10, 480), 0);  // only the key half is on the screen
    EXPECT_EQ(BltSolidColor(src.get(), 636, -4, 0xFFFFFF, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Lit(630, 0, 640, 10), 16);  // 4 x 4 of the lower half
    // A sprite wholly off the screen counts as success, not as an error.
    EXPECT_EQ(BltSolidColor(src.get(), 1000, 1000, 0xFFFFFF, nullptr, nullptr, nullptr), 0);
    screen->Clear();
    // Six source rows stretched to 12 double each one. Key rows 2 and 3 become y 100 to 103, and
    // rows 4 to 7 become y 104 to 111, giving 16 x 8 = 128 lit pixels.
    KitRect part{0, 2, 8, 8};
    KitSize twice{16, 12};
    EXPECT_EQ(BltSolidColor(src.get(), 100, 100, 0xFFFFFF, &part, &twice, nullptr), 0);
    EXPECT_EQ(Lit(100, 100, 116, 104), 0);  // source rows 2, 3: key
    EXPECT_EQ(Lit(100, 104, 116, 112), 128);
    // The right edge of the clip is exclusive, so 108 still admits the sprite's last column, 107.
    // The count is 8 columns by the 4 rows that are not key.
    KitRect clip{0, 0, 108, 480};
    screen->Clear();
    EXPECT_EQ(BltSolidColor(src.get(), 100, 100, 0xFFFFFF, nullptr, nullptr, &clip), 0);
    EXPECT_EQ(Lit(0, 0, 640, 480), 8 * 4);
}

TEST_F(Drawing, RectFrameEdgesOnTheScreenOnly) {
    DrawRectFrame(screen.get(), 600, 10, 40, 20, 0xFFFFFF);  // x + w = 640
    EXPECT_NE(screen->GetPixel(639, 15), 0u);
    EXPECT_NE(screen->GetPixel(600, 15), 0u);
    EXPECT_EQ(screen->GetPixel(620, 15), 0u);
    // The frame is drawn in white, but the plane's own fill colour must survive, or the Clear
    // below would not give black.
    EXPECT_EQ(screen->GetFillColor(), 0u);
    screen->Clear();
    // The frame spans x -1 to 8 and y 50 to 59. One of the ten pixels of the top and bottom edges
    // is off the screen, hence 9, while the right edge at x = 8 keeps all ten.
    DrawRectFrame(screen.get(), -1, 50, 10, 10, 0xFFFFFF);
    EXPECT_EQ(Lit(0, 51, 1, 59), 0);  // left edge skipped
    EXPECT_EQ(Lit(0, 50, 9, 51), 9);  // top edge, clipped
    EXPECT_EQ(Lit(8, 50, 9, 60), 10);  // right edge
    EXPECT_EQ(Lit(0, 59, 9, 60), 9);  // bottom edge
    // A null plane must be tolerated; the test passes if this call simply returns.
    FillRectEdge(nullptr, 0, 0, 5, 5, 0xFFFFFF);
}

TEST(PartList, StartsEmptyAndClears) {
    CPartList list;
    EXPECT_EQ(list.Count(), 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // The list takes over ownership of the part, which make_unique has value-initialised.
    list.Add(std::make_unique<CPartList::Part>());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetPart(0)->nKind, 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// --- the movers' draw modes ----------------------------------------------------

TEST_F(Drawing, FadeModesChangeAlphaPerPointAndDrawWithTheFramesEntryValue) {
    // Alpha moves by 4 for each trail point, down in mode 2 and up in mode 3, and stops at 0 and
    // 255. Three points take 255 to 243 and then 231; 6 ends at 0 and 250 goes to 254, then 255.
    struct Case { int mode, start, trail, after1, after2; };
    for (Case c : {Case{2, 255, 3, 243, 231}, {3, 100, 3, 112, 124}, {2, 6, 3, 0, 0}, {3, 250, 1, 254, 255}}) {
        auto* m = static_cast<CMoverBase*>(Bound(2));
        m->SetDirection(1);
        m->m_nDrawMode = c.mode;
        m->m_nAlpha = c.start;
        m->m_nTrailLength = c.trail;
        for (int i = 0; i < c.trail; ++i) {
            // Points 20 apart keep the 16-pixel-wide sprites from overlapping, so the pixel
            // sampled below receives a single additive draw.
            m->m_anTrailX[i] = 100 + 20 * i;
            m->m_anTrailY[i] = 100;
        }
        m->m_nX = 100;
        m->m_nY = 100;
        screen->Clear();
        m->OnDraw();
        EXPECT_EQ(m->m_nAlpha, c.after1) << c.mode;
        // Green of an additive draw on black is the green times the entry alpha.
        uint32_t g = (screen->GetPixel(105, 105) >> 5) & 63;
        // A start of 100 gives 63 x 100 / 255, about 24.7. The sample must be taken before the
        // second OnDraw, which adds to the same pixels.
        EXPECT_NEAR(static_cast<double>(g), 63.0 * c.start / 255, 1.5) << c.mode;
        m->OnDraw();
        EXPECT_EQ(m->m_nAlpha, c.after2) << c.mode;
        m->m_nState = eState_Destroy;
    }
}

TEST_F(Drawing, ModeZeroBlendsBelowFullAlphaAndTrailPointsFade) {
    auto* m = static_cast<CMoverBase*>(Bound(2));
    m->SetDirection(1);
    m->m_nTrailLength = 3;
    // Taken off the alpha after each point drawn. The first point uses 255 and the third 155,
    // because the empty second one does not count.
    m->m_nTrailFade = 100;
    m->m_anTrailX[0] = 100;
    m->m_anTrailX[1] = 200;
    m->m_anTrailX[2] = 300;
    m->m_anTrailY[0] = m->m_anTrailY[1] = m->m_anTrailY[2] = 100;
    m->m_anTrailX[1] = m->m_anTrailY[1] = CMoverBase::kEmptyTrail;  // skipped, no fade step either
    m->OnDraw();
    EXPECT_EQ((screen->GetPixel(105, 105) >> 5) & 63, 63u);  // 255: keyed
    uint32_t g = (screen->GetPixel(305, 105) >> 5) & 63;     // 155: blended
    EXPECT_NEAR(static_cast<double>(g), 63.0 * 155 / 255, 1.5);
    EXPECT_EQ(Lit(195, 95, 230, 120), 0);
    // Neither mode draws anything, although the trail is still filled in.
    for (int mode : {4, 9}) {
        screen->Clear();
        m->m_nDrawMode = mode;
        m->OnDraw();
        EXPECT_EQ(Lit(0, 0, 640, 480), 0) << mode;
    }
    screen->Clear();
    m->m_nDrawMode = 0;
    m->m_nTrailLength = 0;
    m->OnDraw();
    EXPECT_EQ(Lit(0, 0, 640, 480), 0);
    m->m_nTrailLength = 1;  // one point: the position itself
    m->m_nX = 400;
    m->m_nY = 300;
    m->OnDraw();
    EXPECT_EQ(Lit(400, 300, 416, 312), 16 * 12);
}

TEST_F(Drawing, CurvedTrailSpreadsPointsAlongTheCurveAndShrinks) {
    auto* m = static_cast<CMoverBase*>(Bound(2));
    m->SetDirection(0);  // 8 x 8
    m->m_bCurve = 1;
    // The shrink is capped, so 80 acts as 50 and the 8 x 8 frame is drawn at 4 x 4.
    m->m_nShrink = 80;  // at most 50 percent
    m->m_nTrailLength = 4;
    m->m_nTrailCount = 4;
    for (int i = 0; i < 4; ++i) {
        m->m_anTrailX[i] = 300 - 40 * i;
        m->m_anTrailY[i] = 200;
    }
    m->m_bAnimate = 0;
    m->OnDraw();
    // P0 = entry 3 (180), P1 = entry 3 (180), P2 = entry 2 (220), P3 = entry 0 (300);
    // t = 0 puts a 4 x 4 sprite at 180 + 2.
    EXPECT_EQ(Lit(182, 202, 186, 206), 16);
    EXPECT_EQ(Lit(178, 198, 182, 202), 0);
    // Four separate 4 x 4 sprites; if any of the points overlapped, the count would fall below 64.
    EXPECT_EQ(Lit(0, 0, 640, 480), 4 * 16);
}

}  // namespace
