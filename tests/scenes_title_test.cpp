// The title end to end on the real data: the real program on the headless
// backend, the title requested in the first frame, buttons and clicks from the
// frame script, and the menu, the sounds and the next scene read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CManagedObject.h"
#include "CMyMenu.h"
#include "CSceneBase.h"
#include "Platform.h"
#include "TargetList.h"
#include "support/GameHarness.h"
#include "support/SceneProbe.h"
#include "support/SceneRunFixture.h"

namespace {

using test::SceneNumber;
using test::Switcher;

using test::Act;
using test::Call;
using test::Key;
using test::RightClick;

// Each test plays scene 0 through Run, with its input as a map from frame number to action, and
// learns the outcome from the per-frame callback and the sound probe. The two pictures are built
// with the fixture, so a test that compares against one first asserts that it has a surface.
class TitleScene : public SceneRunTest {
protected:
    TitleScene() : SceneRunTest("title") {}

    // The probe is passed as a bare pointer and stays owned by the fixture, so a test may put a
    // new one in sounds between two runs. The beforeTitle function prepares the state the title
    // will find, and each is called once a frame with the backend and the frame number.
    kit::HeadlessBackend* Run(uint64_t frames, const std::multimap<uint64_t, Act>& acts,
                              std::function<void(kit::HeadlessBackend&, uint64_t)> each = {},
                              std::function<void()> beforeTitle = {}) {
        return test::RunScene(0, frames, acts, each, beforeTitle, sounds.get());
    }

    // Which item the last presented frame shows highlighted: 0 start, 1 quit,
    // -1 neither picture as expected.
    int Highlighted(const kit::HeadlessBackend& b) const {
        // Sprites 0 to 3 lie side by side in the menu picture, 268 x 56 each, 269 apart.
        auto item = [&](int sprite, int y) { return test::Shows(b, menu.plane, 269 * sprite, 0, 268, 56, 100, y); };
        // Sprites 0 and 1 are the plain start and quit items, 2 and 3 the same items lit. Start
        // lit therefore means sprite 2, cut from x = 538, at y = 300 together with sprite 1 at y =
        // 368. Both places must match, so a half-drawn menu gives -1 and not a wrong item.
        if (item(2, 300) && item(1, 368)) return 0;
        if (item(0, 300) && item(3, 368)) return 1;
        return -1;
    }

    test::Picture menu{"images/title/menu.bmp"};
    test::Picture background{"images/title/title_bg.bmp"};
};

TEST_F(TitleScene, OpensWithANewGameTheTitleMusicAVoiceAndTheMenu) {
    ASSERT_TRUE(menu.plane.HasSurface());
    std::map<uint64_t, int> shown;
    int fps = 0;
    bool layerShown = false, pointerHidden = false;
    // Every value set here differs from the one expected after the title opens, for example life 0
    // against 3 and 15 frames a second against 30. A field the title leaves alone thus fails its
    // check instead of passing by chance.
    auto dirty = [] {
        g_app->m_nLevel = 4;
        g_app->m_nLife = 0;
        g_app->m_nShotPower = 2;
        g_app->m_nGauge = 7;
        g_app->m_nChara = 1;
        g_app->m_nStyle = 1;
        for (int& v : g_app->m_anStageValue) v = 9;
        g_app->m_nScore = 123456;
        g_app->m_nTimeBonus = 500;
        g_app->m_nAddScore = 40;
        g_app->m_nBossDefeated = 3;
        g_app->m_nBonusItem = 8;
        g_app->m_FrameTimer.SetFPS(15);
        g_app->m_CursorLayer.Show(false);
        g_app->m_CursorLayer.HidePointer(false);
    };
    std::vector<int> stageValues;
    int fields[13] = {};
    Run(
        20,
        {{2, Key(test::kUp)}, {5, Key(test::kDown)}, {7, Key(test::kDown)}, {9, Key(test::kUp)}, {11, Key(test::kUp)}},
        [&](kit::HeadlessBackend& b, uint64_t f) {
            // The callback runs before its own frame is drawn, so frame 2 is the first that can
            // see what the title's opening frame left behind.
            if (f == 2) {
                int i = 0;
                for (int v : {g_app->m_nLevel, g_app->m_nLife, g_app->m_nShotPower, g_app->m_nGauge, g_app->m_nChara,
                              g_app->m_nStyle, g_app->m_nStage, g_app->m_nScore, g_app->m_nTimeBonus,
                              g_app->m_nAddScore, g_app->m_nBossDefeated, g_app->m_nBonusItem, 0})
                    fields[i++] = v;
                stageValues.assign(std::begin(g_app->m_anStageValue), std::end(g_app->m_anStageValue));
                fps = g_app->m_FrameTimer.GetFPS();
                layerShown = g_app->m_CursorLayer.IsShown();
                pointerHidden = g_app->m_CursorLayer.IsPointerHidden();
            }
            if (f >= 3) shown[f - 1] = Highlighted(b);  // frame f - 1 as presented
        },
        dirty);
    // The order is that of the list read in frame 2: level 2, life 3, shot power 0, gauge 50, and
    // zero for the rest.
    const int expected[13] = {2, 3, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(fields[i], expected[i]) << "field " << i;
    EXPECT_EQ(stageValues, std::vector<int>(12, 0));
    EXPECT_EQ(fps, 30);
    EXPECT_TRUE(layerShown);
    EXPECT_TRUE(pointerHidden);

    // The title music and one of the three title voices as the title opens.
    EXPECT_EQ(sounds->Music(1, 1), std::vector<int>{0});
    const std::vector<int> voice = sounds->Played(1, 1);
    // The voice is one of three, so its number is checked as a range; the size is asserted first
    // because voice[0] must exist.
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_GE(voice[0], 14);
    EXPECT_LE(voice[0], 16);

    // Up and down move the highlight with the cursor sound; up on start and
    // down on quit change nothing and stay silent.
    EXPECT_EQ(shown[2], 0);
    EXPECT_EQ(shown[4], 0);
    EXPECT_EQ(shown[5], 0);  // drawn before the frame's move
    // Down in frame 5 sounds at once but shows only in frame 6, because the menu is drawn before
    // the move. Up in frame 9 shows in frame 10 in the same way.
    EXPECT_EQ(shown[6], 1);
    EXPECT_EQ(shown[9], 1);
    EXPECT_EQ(shown[10], 0);
    EXPECT_EQ(shown[12], 0);
    EXPECT_TRUE(sounds->Played(2, 4).empty());
    EXPECT_EQ(sounds->Played(5, 5), std::vector<int>{0});
    EXPECT_TRUE(sounds->Played(6, 8).empty());
    EXPECT_EQ(sounds->Played(9, 9), std::vector<int>{0});
    EXPECT_TRUE(sounds->Played(10, 20).empty());
}

TEST_F(TitleScene, BackgroundIsDrawnWholeBehindTheMenu) {
    ASSERT_TRUE(background.plane.HasSurface());
    bool top = false, bottom = false;
    Run(4, {}, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f != 4) return;
        // The two strips leave out the rows the menu covers: its items reach from y = 300 to 368 +
        // 56 = 424, and the lower strip runs from there to 480. Frame 4's callback reads the
        // picture presented by frame 3.
        top = test::Shows(b, background.plane, 0, 0, 640, 300, 0, 0);
        bottom = test::Shows(b, background.plane, 0, 424, 640, 56, 0, 424);
    });
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
}

// OK on start: the start voice, then stage 1 thirty frames later through the
// diagonal wipe, whatever is pressed or clicked in between.
TEST_F(TitleScene, OkOnStartBeginsStage1ThirtyFramesLaterAndIgnoresInputMeanwhile) {
    std::map<uint64_t, int> scene;
    std::map<uint64_t, std::vector<uint32_t>> frames;
    // The script sets the stage to 3 in frame 20, during the wait, so reading 0 here in frame 35
    // shows that the stage is set when the game starts and not when OK is pressed.
    int stageWhenStarted = -1;
    auto* b = Run(40,
                  {{2, Key(test::kUp)},
                   {4, Key(test::kEnter)},
                   {4, RightClick()},  // a quit begun with the start loses to it
                   {10, RightClick()},
                   {12, Key(test::kSpace)},
                   {14, Key(test::kDown)},
                   {16, Key(test::kEnter)},
                   {20, Call([] { g_app->m_nStage = 3; })}},
                  [&](kit::HeadlessBackend& b, uint64_t f) {
                      scene[f] = SceneNumber();
                      if (f == 35) stageWhenStarted = g_app->m_nStage;
                      // These are the last picture of the title and the first one after the
                      // change, stored under 34 and 35. GuessEffect needs this very pair to tell
                      // which transition began.
                      if (f == 35 || f == 36) frames[f - 1] = b.LastFrame();
                  });
    EXPECT_EQ(b->PumpedFrames(), 40u);  // no quit
    EXPECT_EQ(sounds->Played(4, 4), std::vector<int>{28});
    EXPECT_TRUE(sounds->Played(5, 33).empty());
    // OK in frame 4 plus thirty frames makes the change happen in frame 34, after its callback.
    // The callback of 34 still sees scene 0 and that of 35 the new one.
    EXPECT_EQ(scene[34], 0);
    EXPECT_EQ(scene[35], 2);
    EXPECT_EQ(stageWhenStarted, 0);
    EXPECT_EQ(test::GuessEffect(frames[34], frames[35]), 19);
}

// OK on quit in frame 4 ends the run at frame 64, sixty frames later, while a right click ends it
// after thirty, at 34. The right click and the key pressed during the first countdown neither
// shorten nor cancel it. With the guard set, the same click does nothing and all 100 frames run.
TEST_F(TitleScene, QuitWaitsItsCountdownAndIgnoresAGuardedRightClick) {
    struct Case {
        const char* name;
        std::multimap<uint64_t, Act> acts;
        bool guarded;
        uint64_t endFrame;  // 0: runs to the end
        std::vector<int> voice;
    };
    const Case cases[] = {
        {"ok on quit", {{2, Key(test::kDown)}, {4, Key(test::kEnter)}, {20, RightClick()}, {30, Key(test::kUp)}}, false, 64, {30}},
        {"right click", {{4, RightClick()}}, false, 34, {}},
        {"right click while guarded", {{4, RightClick()}}, true, 0, {}},
    };
    for (const Case& c : cases) {
        // The old probe is destroyed before the new one is built. Assigning the new one directly
        // would let both exist for a moment, since the right-hand side is made first.
        sounds.reset();
        sounds = std::make_unique<test::SoundProbe>();
        std::map<uint64_t, int> scene;
        auto* b = Run(
            100, c.acts, [&](kit::HeadlessBackend&, uint64_t f) { scene[f] = SceneNumber(); },
            [&] {
                if (c.guarded) g_app->m_MouseInput.SetGuard(15);
            });
        EXPECT_EQ(b->PumpedFrames(), c.endFrame ? c.endFrame : 100u) << c.name;
        EXPECT_EQ(sounds->Played(4, 4), c.voice) << c.name;
        EXPECT_EQ(scene[c.endFrame ? c.endFrame : 100], 0) << c.name;
    }
}

TEST_F(TitleScene, CancelOpensTheRankingViewAndTheReturnStartsANewTitle) {
    std::map<uint64_t, int> scene;
    std::vector<int> stack;
    std::map<uint64_t, std::vector<uint32_t>> frames;
    int scoreAfter = -1, lifeAfter = -1, highlightBefore = -1, highlightAfter = -1;
    Run(60,
        {{2, Key(test::kDown)},
         {4, Key(test::kX)},
         {30, Call([] {
              g_app->m_nScore = 777;
              g_app->m_nLife = 1;
              Switcher()->LeaveScene();  // the ranking view going back
          })},
         {50, Key(test::kUp)}},
        [&](kit::HeadlessBackend& b, uint64_t f) {
            scene[f] = SceneNumber();
            if (f == 4) highlightBefore = Highlighted(b);
            // The stack holds the scenes to go back to. It contains 0 while the ranking view is
            // up, which is why LeaveScene in frame 30 leads to the title again.
            if (f == 5) stack = Switcher()->GetStack();
            if (f == 5 || f == 6) frames[f - 1] = b.LastFrame();
            if (f == 31) {
                scoreAfter = g_app->m_nScore;
                lifeAfter = g_app->m_nLife;
                highlightAfter = Highlighted(b);
            }
        });
    EXPECT_EQ(scene[4], 0);
    EXPECT_EQ(scene[5], 9);
    EXPECT_EQ(stack, std::vector<int>{0});
    EXPECT_EQ(test::GuessEffect(frames[4], frames[5]), 19);

    // Back from the view: a new title with the play state reset, the title
    // music started again, a title voice, and the highlight kept.
    EXPECT_EQ(scene[31], 0);
    EXPECT_EQ(scoreAfter, 0);
    EXPECT_EQ(lifeAfter, 3);
    EXPECT_EQ(highlightBefore, 1);
    EXPECT_EQ(highlightAfter, 1);
    EXPECT_EQ(sounds->Music(30, 30, false), std::vector<int>{0});
    EXPECT_EQ(sounds->Music(30, 30), std::vector<int>{0});
    const std::vector<int> voice = sounds->Played(30, 30);
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_GE(voice[0], 14);
    EXPECT_LE(voice[0], 16);
}

TEST_F(TitleScene, MissingPicturesAreReportedAndTheMenuStillWorks) {
    // The remove function deletes a link or an empty directory but never a filled one, so game
    // data behind a link stays on disk while the test writes its small substitute.
    std::filesystem::remove("data");
    test::WriteMinimalData();
    std::vector<std::string> debug;
    SetDebugObserver([&](const std::string& line) { debug.push_back(line); });
    CFastPlane probe;
    // The expected message ends in the loader's own error code, so the same missing file is loaded
    // here to learn that code instead of fixing a number in the test.
    const int pictureCode = probe.Load("data/images/title/title_bg.bmp", 1);
    std::map<uint64_t, int> scene;
    Run(40, {{2, Key(test::kUp)}, {4, Key(test::kEnter)}},
        [&](kit::HeadlessBackend&, uint64_t f) { scene[f] = SceneNumber(); });
    // The observer refers to the local vector. It is taken out before the first ASSERT, because a
    // failing ASSERT returns from the test and would leave the observer with a dead reference.
    SetDebugObserver(nullptr);
    ASSERT_NE(pictureCode, 0);
    auto has = [&](const std::string& line) { return std::find(debug.begin(), debug.end(), line) != debug.end(); };
    EXPECT_TRUE(has("CSeneTitleで、data/images/title/title_bg.bmpの読み込みに失敗しました。:" + std::to_string(pictureCode)));
    EXPECT_TRUE(has("CSeneTitleで、data/images/title/sprites.iniの読み込みに失敗しました。:1"));
    // The start takes the same thirty frames as with the pictures present: OK in frame 4, the new
    // scene seen in frame 35.
    EXPECT_EQ(scene[35], 2);
}

}  // namespace
