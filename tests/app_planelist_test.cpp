// The numbered face pictures: loaded on the first request, kept, and never
// tried again when the file is missing.
#include <gtest/gtest.h>

#include <cstdint>

#include "CPlaneList.h"
#include "support/GameHarness.h"

namespace {

class PlaneList : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile("faces/red.bmp", test::MakeBmp(4, 3, 0xF80000));
        test::WriteFile("faces/green.bmp", test::MakeBmp(4, 3, 0x00FC00));
        // Three entries: fewer than the five faces the ranking scenes ask for.
        test::WriteFile("faces.txt", "faces/red.bmp\nfaces/missing.bmp\nfaces/green.bmp\n");
        ASSERT_EQ(list.LoadList("faces.txt"), 0);
    }
    test::TempDir dir{"planelist"};
    CPlaneList list;
};

TEST_F(PlaneList, APictureIsLoadedOnceAndTheSamePlaneComesBack) {
    CFastPlane* first = list.Get(2);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->HasSurface());
    const uint32_t green = first->GetPixelARGB(0, 0) & 0xFFFFFF;
    EXPECT_EQ(green & 0xFF0000, 0u);
    // A later change to the file must not reach the loaded picture.
    test::WriteFile("faces/green.bmp", test::MakeBmp(4, 3, 0xF80000));
    EXPECT_EQ(list.Get(2), first);
    EXPECT_EQ(first->GetPixelARGB(0, 0) & 0xFFFFFF, green);
}

TEST_F(PlaneList, AMissingPictureIsAnEmptyPlaneThatIsNotTriedAgain) {
    CFastPlane* empty = list.Get(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->HasSurface());
    test::WriteFile("faces/missing.bmp", test::MakeBmp(4, 3, 0xF80000));
    EXPECT_EQ(list.Get(1), empty);
    EXPECT_FALSE(empty->HasSurface());
}

TEST_F(PlaneList, NumbersOutsideTheListGiveNullAndLoadNothing) {
    for (int i : {-1, 3, 4, 1 << 30}) EXPECT_EQ(list.Get(i), nullptr) << i;
    // An unreadable list file leaves the list empty.
    CPlaneList none;
    EXPECT_NE(none.LoadList("no-such-list.txt"), 0);
    EXPECT_EQ(none.Get(0), nullptr);
}

}  // namespace
