// The built data/ loads through the kit exactly as the game loads it: every
// entry of the four lists, and the poses the game selects in each sprite set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CBGMLoader.h"
#include "CFastDraw.h"
#include "CPlaneList.h"
#include "CSoundList.h"
#include "CSpriteCharaList.h"
#include "support/GameHarness.h"

namespace {
struct SpriteNeed {
    int set;
    int poses;  // the highest pose the game selects, plus one
};
// From what the scenes and objects select in each set.
const SpriteNeed kSprites[] = {
    {0, 8},   // craft, regenerating, carrier, shots of three powers, shield
    {1, 1},   // the sweep
    {2, 62},  // head-up display, items, labels, effects, time digits, life meter, streak
    {3, 11},  // warning banner, stage captions, time-over caption
    {4, 3},   // particles
    {5, 9},  {6, 10}, {7, 11}, {8, 11}, {9, 13},  // the bosses with what they fire
};
const char* kPictures[] = {
    "data/images/pointer.bmp",
    "data/images/title/title_bg.bmp",
    "data/images/stage/stage1/bg_stage1.bmp",
    "data/images/stage/stage2/bg_stage2.bmp",
    "data/images/stage/stage3/bg_stage3.bmp",
    "data/images/stage/stage4/bg_stage4.bmp",
    "data/images/stage/stage5/bg_stage5.bmp",
    "data/images/result.bmp",
    "data/images/gameover.bmp",
    "data/images/ranking_bg.bmp",
};
const char* kSpriteFiles[] = {
    "data/images/title/sprites.ini",
    "data/images/scorebonus_sprites.ini",
    "data/images/ranking_sprites.ini",
};
}  // namespace

TEST(GameData, EveryListEntryAndPictureLoadsThroughTheKit) {
    test::TempDir dir("data");
    if (!test::LinkGameData()) GTEST_SKIP() << "data/ has not been built";
    kit::InstallHeadlessBackend();
    CFastDraw draw;
    ASSERT_EQ(draw.SetDisplay(false, 640, 480, 16), 0);

    CSpriteCharaList sprites;
    ASSERT_EQ(sprites.LoadList("data/interface/sprite_define.txt"), 0);
    for (const SpriteNeed& need : kSprites) {
        SpriteTable* table = sprites.GetSprites(need.set);
        ASSERT_NE(table, nullptr) << "sprite set " << need.set;
        EXPECT_GE(table->Count(), need.poses) << "sprite set " << need.set;
        for (int pose = 0; pose < table->Count(); ++pose) {
            EXPECT_FALSE(table->sprites[static_cast<size_t>(pose)].frames.empty()) << need.set << "/" << pose;
        }
    }
    for (const char* file : kSpriteFiles) {
        CSpriteChara chara;
        EXPECT_EQ(chara.Load(file), 0) << file;
    }
    for (const char* file : kPictures) {
        CFastPlane plane;
        EXPECT_EQ(plane.Load(file, 0), 0) << file;
    }
    int w = 0, h = 0;
    CFastPlane stage;
    stage.Load("data/images/stage/stage1/bg_stage1.bmp", 0);
    stage.GetSize(w, h);
    EXPECT_GE(w, 720);

    CPlaneList faces;
    ASSERT_EQ(faces.LoadList("data/interface/face_define.txt"), 0);
    ASSERT_GE(faces.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(faces.Get(i), nullptr);
        EXPECT_TRUE(faces.Get(i)->HasSurface()) << "face " << i;
    }

    CSoundList sounds;
    ASSERT_EQ(sounds.LoadList("data/interface/sound_define.txt"), 0);
    ASSERT_GE(sounds.Count(), 106);
    for (int i = 0; i < sounds.Count(); ++i) EXPECT_NE(sounds.GetSound(i), nullptr) << "sound " << i;

    CBGMLoader music;
    ASSERT_EQ(music.LoadList("data/interface/bgm_define.txt"), 0);
    music.SetStreaming(true);
    ASSERT_EQ(music.GetReaderFactory()->AddPlugin("data/plugin/sound.dll"), 0);
    ASSERT_GE(music.Count(), 4);
    for (int i = 0; i < music.Count(); ++i) EXPECT_NE(music.GetSound(i), nullptr) << "music " << i;
}
