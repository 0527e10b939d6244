// Text planes and the CP932 converter.
#include <gtest/gtest.h>

#include "CFastPlane.h"
#include "CTextPlane.h"
#include "TextCodec.h"

namespace {
// Counts of fully opaque and partly transparent pixels, plus the highest alpha found. Fully
// transparent pixels are in neither count.
struct Coverage { int opaque = 0, partial = 0; uint32_t maxAlpha = 0; };
Coverage Measure(const CFastPlane& p) {
    Coverage c;
    int w, h;
    p.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = p.GetPixelARGB(x, y) >> 24;
            if (a == 255) ++c.opaque;
            else if (a) ++c.partial;
            c.maxAlpha = std::max(c.maxAlpha, a);
        }
    return c;
}
}  // namespace

TEST(Text, FindsAJapaneseFont) {
    std::string file = CTextFont::FindFontFile();
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file.find("ipag"), std::string::npos) << file;  // fonts-ipafont-gothic is installed by the set-up
}

TEST(Text, RendersJapaneseWithColourAndShadow) {
    CTextPlane t;
    t.GetFont()->SetText("デバッグモード");
    t.GetFont()->SetSize(32);
    ASSERT_EQ(t.Update(), 0);
    int w, h;
    t.GetSize(w, h);
    // Seven characters at size 32 must average more than 24 pixels each, which leaves room for
    // differences between fonts.
    EXPECT_GT(w, 7 * 24);
    EXPECT_GE(h, 32);
    EXPECT_LE(h, 48);
    EXPECT_EQ(t.GetSurfaceType(), 12);
    Coverage c = Measure(t);
    EXPECT_GT(c.opaque, 100);

    // a shadow of another colour, one pixel down and right
    CTextPlane s;
    s.SetText("TIME:");
    s.SetSize(20);
    s.SetColor(0xDCDCDC);
    // Colours are given with red in the low byte: 0x104F44 is red 0x44, green 0x4F, blue 0x10, and
    // reads back as ARGB 0xFF444F10. The text colour is a grey and would not reveal a swapped
    // order.
    s.SetShadowColor(0x104F44);
    ASSERT_EQ(s.Update(), 0);
    int sw, sh;
    s.GetSize(sw, sh);
    bool text = false, shadow = false;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            uint32_t v = s.GetPixelARGB(x, y);
            if (v == 0xFFDCDCDC) text = true;
            if (v == 0xFF444F10) shadow = true;
        }
    EXPECT_TRUE(text);
    EXPECT_TRUE(shadow);

    // drawn onto a back plane through the keyed blit
    CFastPlane screen;
    // The margin of 2 pixels around the text keeps the corner (0, 0) outside the blit, so it must
    // stay 0.
    screen.Create(sw + 4, sh + 4, 3);
    ASSERT_EQ(screen.BltKeyed(&s, 2, 2), 0);
    int lit = 0;
    for (int y = 0; y < sh + 4; ++y)
        for (int x = 0; x < sw + 4; ++x) lit += screen.GetPixel(x, y) != 0;
    EXPECT_GT(lit, 20);
    EXPECT_EQ(screen.GetPixel(0, 0), 0u);
}

TEST(Text, PitchSetsTheRowDistanceAndEmptyTextIsEmpty) {
    CTextPlane one, two;
    one.SetText("a");
    one.SetSize(28);
    one.SetPitch(25);
    two.SetText("a\nb\nc");
    two.SetSize(28);
    two.SetPitch(25);
    ASSERT_EQ(one.Update(), 0);
    ASSERT_EQ(two.Update(), 0);
    int w1, h1, w2, h2;
    one.GetSize(w1, h1);
    two.GetSize(w2, h2);
    // Font and pitch are equal, so the height of a single row cancels out and two extra rows of 25
    // remain.
    EXPECT_EQ(h2 - h1, 50);
    two.SetText("");
    // Empty text is a success, and the surface from the earlier text is dropped.
    ASSERT_EQ(two.Update(), 0);
    EXPECT_FALSE(two.HasSurface());
    two.GetSize(w2, h2);
    EXPECT_EQ(w2, 0);
    EXPECT_EQ(h2, 0);
    // a "%" is text, not a format
    one.SetText("100%d%s");
    EXPECT_EQ(one.Update(), 0);
}

TEST(Text, Cp932ToUtf8) {
    EXPECT_EQ(Cp932ToUtf8("abc"), "abc");
    // The second bytes 0x66, 0x6F, 0x62 and 0x4F are also ASCII letters, so a converter that
    // didn't take bytes in pairs would emit stray letters.
    EXPECT_EQ(Cp932ToUtf8("\x83\x66\x83\x6F\x83\x62\x83\x4F"), "デバッグ");
    EXPECT_EQ(Cp932ToUtf8("\x87\x40"), "①");      // an NEC extension
    EXPECT_EQ(Cp932ToUtf8("\x81\x60"), "～");      // the Windows mapping of the wave dash
    // An invalid byte becomes U+FFFD and the following "b" survives. The literal is split because
    // "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(Cp932ToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Cp932ToUtf8("a\x83"), "a\xEF\xBF\xBD");  // cut off at the end
    EXPECT_EQ(Cp932ToUtf8(""), "");
}
