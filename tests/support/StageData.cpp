/*
 * Writes a tiny data set whose pictures can be read back from a frame. PoseColour encodes a pose
 * number in red and green with a fixed blue, PaletteBmp lays those colours out by column, and
 * OnePixelSet cuts one sprite from each column. PoseAt reverses the encoding, so the two must
 * change together.
 */
#include "StageData.h"

#include "GameHarness.h"

namespace test {
namespace {

// A 24-bit picture 64 x 1 whose column n has PoseColour(n).
std::string PaletteBmp() {
    const int w = 64, h = 1;
    // BMP rows are padded to four bytes; 64 pixels take 192, already a multiple, so the file is 54
    // + 192 = 246 bytes.
    const int row = (w * 3 + 3) & ~3;
    std::string b(54 + static_cast<size_t>(row * h), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    for (int x = 0; x < w; ++x) {
        const uint32_t c = PoseColour(x);
        // BMP stores blue first, then green, then red.
        b[54 + 3 * x] = static_cast<char>(c & 255);
        b[54 + 3 * x + 1] = static_cast<char>((c >> 8) & 255);
        b[54 + 3 * x + 2] = static_cast<char>((c >> 16) & 255);
    }
    return b;
}

// Pose n is column n of the palette, so poses must not exceed its 64 columns.
std::string OnePixelSet(int poses) {
    std::string s = "image 0 \"data/test/palette.bmp\"\n";
    for (int n = 0; n < poses; ++n) s += "sprite " + std::to_string(n) + "\nframe 0 " + std::to_string(n) + " 0 1 1\n";
    return s;
}

}  // namespace

uint32_t PoseColour(int n) {
    // Steps of 8 in red and 4 in green survive the cut to 5 and 6 bits. Pose 37 gives red 40,
    // green 132, blue 200.
    const uint32_t r = static_cast<uint32_t>(8 * (n % 32));
    const uint32_t g = static_cast<uint32_t>(128 + 4 * (n / 32));
    return r << 16 | g << 8 | 200;
}

uint32_t AsShown(uint32_t rgb) {
    const uint32_t r = (rgb >> 19) & 31, g = (rgb >> 10) & 63, b = (rgb >> 3) & 31;
    // The top bits are repeated into the low ones to widen back to 8 bits: blue 200 becomes 25,
    // then 206.
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

int PoseAt(uint32_t pixel) {
    const int r5 = static_cast<int>((pixel >> 16) & 255) >> 3;
    const int g6 = static_cast<int>((pixel >> 8) & 255) >> 2;
    const int b5 = static_cast<int>(pixel & 255) >> 3;
    // Blue must be 25 and green 32 or 33, which none of the plain colours in the header meet. Red
    // 5 with green 33 gives 5 + 32 = 37.
    if (b5 != 25 || g6 < 32 || g6 > 33) return -1;
    return r5 + 32 * (g6 - 32);
}

void WriteStageData() {
    WriteMinimalData();
    WriteFile("data/test/palette.bmp", PaletteBmp());
    WriteFile("data/test/player.bmp", MakeBmp(32, 32, kPlayerColour));
    WriteFile("data/test/shot.bmp", MakeBmp(8, 8, kShotColour));
    WriteFile("data/test/shield.bmp", MakeBmp(48, 48, kShieldColour));
    WriteFile("data/test/sweep.bmp", MakeBmp(64, 64, kSweepColour));

    std::string chara =
        "image 0 \"data/test/player.bmp\"\nimage 1 \"data/test/shot.bmp\"\nimage 2 \"data/test/shield.bmp\"\n";
    for (int n = 0; n < 8; ++n) {
        chara += "sprite " + std::to_string(n) + "\n";
        // Poses 4 to 6 use the shot picture, 7 the shield and the rest the player.
        if (n >= 4 && n <= 6) {
            chara += "frame 1 0 0 8 8\n";
        } else if (n == 7) {
            chara += "frame 2 0 0 48 48\n";
        } else {
            chara += "frame 0 0 0 32 32\n";
        }
    }
    WriteFile("data/test/chara.ini", chara);
    WriteFile("data/test/sweep.ini", "image 0 \"data/test/sweep.bmp\"\nsprite 0\nframe 0 0 0 64 64\n");
    WriteFile("data/test/fix1.ini", OnePixelSet(64));
    WriteFile("data/test/fix2.ini", OnePixelSet(11));
    WriteFile("data/test/burst.ini", OnePixelSet(3));
    WriteFile("data/test/boss.ini", OnePixelSet(1));
    // A line's position is its set number, so the one boss set is repeated to fill 5 to 9.
    WriteFile("data/interface/sprite_define.txt",
              "data/test/chara.ini\ndata/test/sweep.ini\ndata/test/fix1.ini\ndata/test/fix2.ini\n"
              "data/test/burst.ini\ndata/test/boss.ini\ndata/test/boss.ini\ndata/test/boss.ini\n"
              "data/test/boss.ini\ndata/test/boss.ini\n");
    for (int s = 1; s <= 5; ++s) {
        const std::string n = std::to_string(s);
        WriteFile("data/images/stage/stage" + n + "/bg_stage" + n + ".bmp", MakeBmp(720, 480, kBackgroundColour));
    }
}

}  // namespace test
