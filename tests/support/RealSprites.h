// Frames of the game's own sprite sheets that the blit tests and benchmarks
// draw: boss 5's body, the craft at rest and boss 5's ring bullet (a wide,
// a middling and a small sprite). Paths are relative to the folder that holds data/.
#pragma once
#include "KitTypes.h"

namespace test {

struct RealSprite {
    const char* sheet;
    KitRect rect;
};

inline constexpr RealSprite kRealSprites[] = {
    {"data/images/sprites/boss5.bmp", {0, 0, 376, 480}},
    {"data/images/sprites/chara.bmp", {682, 0, 746, 48}},
    {"data/images/sprites/boss5.bmp", {1075, 481, 1091, 497}},
};

}  // namespace test
