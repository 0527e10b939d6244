// Small sprite sets, pictures and a background for the stage tests, written
// into the current folder as data/. Sprite n of the head-up set (2), the
// banner set (3) and the burst set (4) is one pixel of its own colour
// (PoseColour), so a pixel of a captured frame tells which sprite was drawn
// there. The character set (0) has 32 x 32 poses, shots of 8 x 8 and a 48 x 48
// shield; the sweep set (1) one 64 x 64 pose.
#pragma once
#include <cstdint>
#include <string>

namespace test {

constexpr uint32_t kPlayerColour = 0x30A0F0;
constexpr uint32_t kShotColour = 0xF0F030;
constexpr uint32_t kShieldColour = 0x30F060;
constexpr uint32_t kSweepColour = 0xF06030;
constexpr uint32_t kBackgroundColour = 0x101820;

// 0xRRGGBB of one-pixel pose n (0 to 63), exact in RGB565.
uint32_t PoseColour(int n);
// A colour as a presented RGB565 frame shows it.
uint32_t AsShown(uint32_t rgb);
// The pose whose colour a pixel of a presented frame has, or -1.
int PoseAt(uint32_t pixel);

// data/ with the pointer, the sprite list with sets 0 to 9, the stage
// backgrounds and no sound at all (every sound request then logs its number).
void WriteStageData();

}  // namespace test
