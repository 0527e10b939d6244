// Draws a test card with every blit, a Japanese text plane and a sprite
// animation, and writes it to gfx_testcard.bmp in the build folder (look at
// it after a change to the blitters). Also checks a few of its pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "CFastPlane.h"
#include "CRasterEffect.h"
#include "CSpriteChara.h"
#include "CTextPlane.h"
#include "DrawNoise.h"
#include "PixelFormat.h"

namespace {

void Disc(CFastPlane& p, int size, int r, int g, int b) {
    p.Create(size, size);
    p.SetFillColor(PackRGB(255, 0, 255));
    p.Clear();
    float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x - c, y - c) <= size / 2.0f - 0.5f) p.SetPixel(x, y, kitgfx::EncodePixel(p.GetSurfaceType(), r, g, b));
}

void Label(CFastPlane& card, const std::string& text, int x, int y) {
    CTextPlane t;
    t.SetText(text);
    t.SetSize(14);
    t.SetShadowColor(0);
    t.Update();
    card.BltKeyed(&t, x, y);
}

}  // namespace

TEST(TestCard, DrawsEveryBlit) {
    CFastPlane::SetDisplayType(3);
    CFastPlane card;
    ASSERT_EQ(card.Create(640, 480), 0);
    // background: a gradient plane copied opaque
    CFastPlane grad;
    grad.Create(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) grad.SetPixel(x, y, kitgfx::EncodePixel(3, x * 255 / 639 / 3, y * 255 / 479 / 3, 60));
    card.BltOpaque(&grad, 0, 0);

    CFastPlane red, green, blue, white;
    Disc(red, 48, 255, 0, 0);
    Disc(green, 48, 0, 255, 0);
    Disc(blue, 48, 0, 0, 255);
    Disc(white, 32, 255, 255, 255);

    // keyed: plain, partly off the left and top edges, scaled up and down
    Label(card, "BltKeyed", 8, 4);
    card.BltKeyed(&red, 10, 24);
    card.BltKeyed(&green, -24, 80);
    KitSize big{96, 64}, small{24, 24};
    card.BltKeyed(&blue, 64, 24, nullptr, &big);
    card.BltKeyed(&white, 170, 30, nullptr, &small);
    card.BltKeyed(&red, 600, -20);  // top right corner

    // blend at 64, 128, 192, 256 over a checker
    Label(card, "BltBlend 64/128/192/256", 220, 4);
    CFastPlane checker;
    checker.Create(200, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) checker.SetPixel(x, y, ((x / 10 + y / 10) & 1) ? 0xFFFF : 0);
    card.BltOpaque(&checker, 220, 24);
    CFastPlane square;
    square.Create(40, 40);
    square.SetFillColor(PackRGB(255, 64, 0));
    square.Clear();
    for (int i = 0; i < 4; ++i) card.BltBlend(&square, 228 + 48 * i, 34, 64 * (i + 1));

    // blend-keyed discs at 64..255 and additive discs overlapping (red + green = yellow)
    Label(card, "BltBlendKeyed 64/128/192/255", 440, 4);
    for (int i = 0; i < 4; ++i) card.BltBlendKeyed(&white, 440 + 40 * i, 34, i == 3 ? 255 : 64 * (i + 1));
    Label(card, "BltAddFade 255, 128", 8, 140);
    card.BltAddFade(&red, 10, 160, 255);
    card.BltAddFade(&green, 36, 160, 255);
    card.BltAddFade(&blue, 23, 182, 255);
    card.BltAddFade(&white, 110, 170, 128);
    card.BltAddFade(&white, 130, 170, 128);

    // an alpha picture (a soft disc of type 12) drawn keyed
    Label(card, "alpha source", 180, 140);
    CFastPlane soft;
    soft.Create(64, 64, 12);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
            int a = d >= 1 ? 0 : static_cast<int>(255 * (1 - d));
            soft.SetPixel(x, y, kitgfx::EncodePixel(12, 255, 220, 80, a));
        }
    card.BltKeyed(&soft, 180, 160);

    // mosaic of a copy of the top-left corner
    Label(card, "MosaicBlt 4", 270, 140);
    KitRect corner{0, 20, 120, 100};
    card.BltOpaque(&card, 270, 160, &corner);
    KitRect mos{270, 160, 390, 240};
    card.MosaicBlt(4, &mos);

    // noise cut-in at three levels
    Label(card, "DrawNoise 64/160/256", 410, 140);
    CFastPlane cut;
    cut.Create(60, 60);
    cut.SetFillColor(PackRGB(80, 200, 255));
    cut.Clear();
    cut.SetFillColor(PackRGB(0, 40, 120));
    cut.Clear(10, 10, 50, 50);
    DrawNoise(&card, &cut, 410, 160, 64, 1);
    DrawNoise(&card, &cut, 480, 160, 160, 2);
    DrawNoise(&card, &cut, 550, 160, 256, 3);

    // Japanese text with shadow, through the raster (fading rows and a wave)
    CTextPlane jp;
    jp.SetText("トルヴェンクイスト　テストカード\n漢字とかなの描画：影つき");
    jp.SetSize(28);
    jp.SetPitch(32);
    jp.SetColor(0xDCDCDC);
    jp.SetShadowColor(0x104F44);
    ASSERT_EQ(jp.Update(), 0);
    card.BltKeyed(&jp, 10, 250);
    CRasterEffect raster;
    for (int r = 0; r < 480; ++r) {
        raster.SetOffset(r, static_cast<int>(8 * std::sin(r / 4.0)));
        raster.SetOpacity(r, r < 380 ? 256 : 256 - (r - 380) * 4);
    }
    Label(card, "CRasterEffect", 10, 325);
    raster.Draw(&card, &jp, 10, 345);

    // sprite animation: four frames of a growing disc, drawn with a cursor
    std::filesystem::path dir = std::filesystem::path(TOLV_BINARY_DIR) / "gfx_testcard";
    std::filesystem::create_directories(dir);
    CFastPlane sheet;
    sheet.Create(128, 32);
    sheet.SetFillColor(PackRGB(255, 0, 255));
    sheet.Clear();
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (std::hypot(x - 15.5, y - 15.5) < 4 + 3 * f) sheet.SetPixel(32 * f + x, y, kitgfx::EncodePixel(3, 255, 128 + 40 * f, 0));
    ASSERT_EQ(sheet.SaveBmp((dir / "sheet.bmp").string()), 0);
    std::ofstream((dir / "anim.ini").string()) << "image 0 \"" << (dir / "sheet.bmp").string() << "\"\nsprite 0\n"
                                               << "frame 0 0 0 32 32\nframe 0 32 0 32 32\nframe 0 64 0 32 32\nframe 0 96 0 32 32 0 0 0 2\n";
    CSpriteChara anim;
    ASSERT_EQ(anim.Load((dir / "anim.ini").string()), 0);
    CSpriteCursor cursor;
    cursor.SetTable(anim.GetTable());
    Label(card, "CSpriteCursor frames 0-4", 440, 250);
    for (int i = 0; i < 5; ++i) cursor.DrawAndAdvance(&card, 440 + 38 * i, 270);

    std::string out = (std::filesystem::path(TOLV_BINARY_DIR) / "gfx_testcard.bmp").string();
    ASSERT_EQ(card.SaveBmp(out), 0);

    // spot checks: keyed corners keep the background, additive overlap is yellow
    EXPECT_EQ(card.GetPixel(10, 24), grad.GetPixel(10, 24));
    EXPECT_EQ(card.GetPixel(34, 48), 0xF800u);
    uint32_t overlap = card.GetPixelARGB(46, 175);
    EXPECT_GE(overlap >> 16 & 255, 0xF0u);
    EXPECT_GE(overlap >> 8 & 255, 0xF0u);
    CFastPlane back;
    ASSERT_EQ(back.Load(out), 0);
    EXPECT_EQ(back.GetPixel(34, 48), 0xF800u);
}
