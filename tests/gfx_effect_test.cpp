// The demo scenes' effects: the noisy cut-in and the per-row raster.
#include <gtest/gtest.h>

#include <cstring>

#include "CFastPlane.h"
#include "CRasterEffect.h"
#include "DrawNoise.h"

namespace {
// Draws small planes of one colour through DrawNoise and CRasterEffect and checks single pixels of
// the result. Solid prepares sources and black targets as type 7 planes, so colours compare as
// plain 0xRRGGBB values.
void Solid(CFastPlane& p, int w, int h, uint32_t rgb) {
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_EQ(p.Create(w, h, 7), 0);
    p.SetFillColor(rgb);
    p.Clear();
}
}  // namespace

TEST(Noise, FullLevelIsAPlainCopyAndLowLevelsShiftRows) {
    CFastPlane src, dst;
    Solid(src, 20, 10, PackRGB(255, 255, 255));
    Solid(dst, 200, 12, 0);
    ASSERT_EQ(DrawNoise(&dst, &src, 90, 1, 256, 0, 255, 0), 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(dst.GetPixel(x, y), (y >= 1 && y < 11 && x >= 90 && x < 110) ? 0xFFFFFFu : 0u);

    dst.Clear();
    // Level 16 of 256 draws faintly and moves rows sideways; starting at 90 in a plane 200 wide
    // leaves room on both sides.
    ASSERT_EQ(DrawNoise(&dst, &src, 90, 1, 16, 0, 255, 0), 0);
    int shiftedRows = 0;
    for (int y = 1; y < 11; ++y) {
        // The first lit pixel of a row gives its shift. Each row must have one, so no row may
        // vanish.
        int first = -1;
        for (int x = 0; x < 200; ++x)
            if (dst.GetPixel(x, y)) { first = x; break; }
        ASSERT_GE(first, 0);
        EXPECT_LE(std::abs(first - 90), kNoiseMaxShift);
        shiftedRows += first != 90;
        // opacity follows the level: 16/256 of white
        EXPECT_NEAR(static_cast<int>(dst.GetPixel(first, y) & 255), 16, 2);
    }
    // A row may happen to shift by 0, so only half of the ten must move.
    EXPECT_GE(shiftedRows, 5);
    // Level 0 is a success, whereas a source without a surface is an error.
    EXPECT_EQ(DrawNoise(&dst, &src, 0, 0, 0), 0);
    CFastPlane empty;
    EXPECT_NE(DrawNoise(&dst, &empty, 0, 0, 128), 0);
}

TEST(Noise, ASeedGivesAFixedPattern) {
    CFastPlane src, a, b;
    Solid(src, 10, 30, PackRGB(255, 0, 0));
    Solid(a, 200, 30, 0);
    Solid(b, 200, 30, 0);
    // Both calls pass seed 7, so the planes must match byte for byte.
    DrawNoise(&a, &src, 90, 0, 100, 7);
    DrawNoise(&b, &src, 90, 0, 100, 7);
    EXPECT_EQ(std::memcmp(a.Pixels(), b.Pixels(), static_cast<size_t>(a.Pitch()) * 30), 0);
}

TEST(Raster, RowsTakeTheirOpacityAndOffset) {
    CRasterEffect raster;
    EXPECT_EQ(raster.GetOpacity(0), 256);
    EXPECT_EQ(raster.GetOffset(479), 0);
    raster.SetOpacity(0, 0);
    raster.SetOpacity(1, 128);
    raster.SetOffset(2, 3);
    raster.SetOffset(-1, 9);       // ignored
    raster.SetOpacity(480, 5);     // ignored
    raster.SetOpacity(3, 999);
    EXPECT_EQ(raster.GetOpacity(3), 256);

    CFastPlane src, dst;
    Solid(src, 4, 4, PackRGB(200, 200, 200));
    src.SetPixel(3, 3, 0xFF00FF);  // a key pixel
    Solid(dst, 12, 480, 0);
    ASSERT_EQ(raster.Draw(&dst, &src, 2, 0), 0);
    EXPECT_EQ(dst.GetPixel(2, 0), 0u);                                 // opacity 0
    EXPECT_NEAR(static_cast<int>(dst.GetPixel(2, 1) & 255), 100, 2);   // half
    EXPECT_EQ(dst.GetPixel(4, 2), 0u);                                 // shifted by 3
    EXPECT_EQ(dst.GetPixel(5, 2), 0xC8C8C8u);
    // Row 2 starts at 2 + 3 = 5, so its four pixels end at column 8.
    EXPECT_EQ(dst.GetPixel(8, 2), 0xC8C8C8u);
    EXPECT_EQ(dst.GetPixel(5, 3), 0u);                                 // the key pixel skipped
    // rows off the 480-row screen are not drawn
    Solid(dst, 12, 490, 0);
    // Source rows 0 and 1 land on 478 and 479; the other two fall outside, though this plane has
    // 490 rows.
    ASSERT_EQ(raster.Draw(&dst, &src, 0, 478), 0);
    EXPECT_EQ(dst.GetPixel(0, 479), 0xC8C8C8u);
    EXPECT_EQ(dst.GetPixel(0, 480), 0u);
    ASSERT_EQ(raster.Draw(&dst, &src, 0, -3), 0);
    raster.Reset();
    EXPECT_EQ(raster.GetOpacity(0), 256);
}
