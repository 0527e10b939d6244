// The result tally and the game-over scene end to end on the real data: the
// scene requested in the first frame with the play state a stage leaves, the
// rows read back from the presented pictures digit by digit, and the sounds,
// the next scene and its transition.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

using test::Act;
using test::Call;
using test::Key;
using test::LeftClick;
using test::RightClick;
using test::SceneNumber;

// The play state a stage hands on.
struct Play {
    int stage = 1, score = 0, life = 0, items = 0, timeBonus = 0, bosses = 0;
    void Apply() const {
        g_app->m_nStage = stage;
        g_app->m_nScore = score;
        g_app->m_nLife = life;
        g_app->m_nBonusItem = items;
        g_app->m_nTimeBonus = timeBonus;
        g_app->m_nBossDefeated = bosses;
    }
};

class PresentationScene : public SceneRunTest {
protected:
    PresentationScene() : SceneRunTest("result") {}

    void SetUp() override {
        SceneRunTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(digits.plane.HasSurface());
    }

    struct Outcome {
        uint64_t leftAt = 0;  // the frame in which the scene requested the next one
        int next = -1;
        int score = -1;
        int effect = -1;
        bool guarded = false;
    };

    // Runs scene `scene` with `play`, and tells when and how it was left.
    Outcome Run(int scene, const Play& play, uint64_t frames, const std::multimap<uint64_t, Act>& acts,
                std::function<void(kit::HeadlessBackend&, uint64_t)> each = {}, std::function<void()> before = {}) {
        Outcome out;
        std::vector<uint32_t> exitPicture;
        test::RunScene(
            scene, frames, acts,
            [&](kit::HeadlessBackend& b, uint64_t f) {
                if (each) each(b, f);
                if (out.leftAt == 0 && SceneNumber() != scene) {
                    out.leftAt = f - 1;
                    out.next = SceneNumber();
                    out.score = g_app->m_nScore;
                    out.guarded = g_app->m_MouseInput.IsGuarded();
                    exitPicture = b.LastFrame();
                } else if (out.leftAt != 0 && f == out.leftAt + 2) {
                    out.effect = test::GuessEffect(exitPicture, b.LastFrame());
                }
            },
            [&] {
                play.Apply();
                if (before) before();
            },
            sounds.get());
        return out;
    }

    // The number shown with its units digit at (unitsX, y), at most `width`
    // digits; -1 when not even a units digit is shown.
    int ReadNumber(const kit::HeadlessBackend& b, int unitsX, int y, int width) const {
        long long number = 0, place = 1;
        for (int k = 0; k < width; ++k, place *= 10) {
            int digit = -1;
            for (int d = 0; d < 10 && digit < 0; ++d)
                if (test::Shows(b, digits.plane, 25 * d, 0, 24, 32, unitsX - 24 * k, y)) digit = d;
            if (digit < 0) return k == 0 ? -1 : static_cast<int>(number);
            number += digit * place;
        }
        return static_cast<int>(number);
    }

    struct Screen {
        int rows[4] = {-1, -1, -1, -1};
        int lives = -1, items = -1, total = -1;
    };
    Screen ReadResult(const kit::HeadlessBackend& b) const {
        Screen s;
        for (int r = 0; r < 4; ++r) s.rows[r] = ReadNumber(b, 552, 120 + 80 * r, 8);
        s.lives = ReadNumber(b, 456, 160, 2);
        s.items = ReadNumber(b, 448, 240, 2);
        s.total = ReadNumber(b, 528, 432, 10);
        return s;
    }

    test::Picture digits{"images/scorebonus_digits.bmp"};
};

// Harness frame h runs the result's frame h - 1 and draws it before its move,
// so the picture presented in frame h shows the counts after frame h - 2.
TEST_F(PresentationScene, ResultCountsEachRowInItsWindowAndTheTotalBecomesTheScore) {
    const Play play{1, 52340, 3, 4, 75000, 1};
    std::map<uint64_t, Screen> seen;
    int scoreAfterFirstFrame = -1;
    bool layer = false, hidden = false;
    Outcome out = Run(7, play, 320, {}, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 2) {
            scoreAfterFirstFrame = g_app->m_nScore;
            layer = g_app->m_CursorLayer.IsShown();
            hidden = g_app->m_CursorLayer.IsPointerHidden();
        }
        if (f == 61 || f == 62 || f == 122 || f == 131 || f == 241 || f == 242 || f == 243 || f == 300) seen[f - 1] = ReadResult(b);
    });
    EXPECT_EQ(scoreAfterFirstFrame, 42340);  // 10000 a frame
    EXPECT_TRUE(layer);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(sounds->Music(1, 1), std::vector<int>{3});

    // Nothing before frame 60, then row 0 alone.
    EXPECT_EQ(seen[60].rows[0], -1);
    EXPECT_EQ(seen[61].rows[0], 52340);
    EXPECT_EQ(seen[61].rows[1], -1);
    // The lives row, counted from frame 60, shows from 120; the items not yet.
    EXPECT_EQ(seen[121].rows[1], 30000);
    EXPECT_EQ(seen[121].lives, 3);
    EXPECT_EQ(seen[130].rows[2], -1);
    EXPECT_EQ(seen[130].items, -1);
    // Row 3 and the total show from frame 240, drawn before that frame's
    // move: the time bonus counted 1000 a frame so far and a total not yet
    // formed; the next picture has the whole bonus and the total.
    EXPECT_EQ(seen[241].rows[3], 60000);
    EXPECT_EQ(seen[241].total, 0);
    const Screen& last = seen[242];
    EXPECT_EQ(last.rows[0], 52340);
    EXPECT_EQ(last.rows[1], 30000);
    EXPECT_EQ(last.rows[2], 20000);
    EXPECT_EQ(last.rows[3], 75000);
    EXPECT_EQ(last.lives, 3);
    EXPECT_EQ(last.items, 4);
    EXPECT_EQ(last.total, 177340);
    EXPECT_EQ(seen[299].total, 177340);

    EXPECT_EQ(out.leftAt, 300u);
    EXPECT_EQ(out.next, 3);
    EXPECT_EQ(out.score, 177340);
    EXPECT_EQ(out.effect, 25);
    EXPECT_TRUE(out.guarded);
}

TEST_F(PresentationScene, ResultSkipsFinishTheRowAndKeepTheTotal) {
    struct Case {
        const char* name;
        std::multimap<uint64_t, Act> acts;
        bool guarded;  // the stage's click guard still runs
        uint64_t leftAt;
    };
    const Case cases[] = {
        {"no skip", {}, false, 300},
        // A skip in harness frame h to window start w ends the scene in frame h + 299 - w.
        {"ok in each window", {{2, Key(test::kEnter)}, {4, Key(test::kEnter)}, {6, Key(test::kEnter)}, {8, Key(test::kEnter)}}, false, 67},
        {"cancel and clicks", {{70, Key(test::kX)}, {75, LeftClick()}, {80, RightClick()}}, false, 139},
        {"clicks while guarded", {{2, LeftClick()}, {3, RightClick()}}, true, 182},
        {"input after the total does nothing", {{2, Key(test::kEnter)}, {3, Key(test::kX)}, {4, Key(test::kZ)},
                                                {5, Key(test::kSpace)}, {6, Key(test::kEnter)}, {7, Key(test::kX)}},
         false, 64},
    };
    for (const Case& c : cases) {
        Outcome out = Run(7, Play{2, 52340, 3, 4, 75000, 2}, 330, c.acts, {}, [&] {
            if (c.guarded) g_app->m_MouseInput.SetGuard(15);
        });
        EXPECT_EQ(out.score, 177340) << c.name;
        EXPECT_EQ(out.leftAt, c.leftAt) << c.name;
        EXPECT_EQ(out.next, 4) << c.name;
    }
}

TEST_F(PresentationScene, ResultWithNoLivesShowsZerosAndASmallScoreAtOnce) {
    Screen shown;
    int scoreAfterFirstFrame = -1;
    Outcome out = Run(7, Play{3, 5000, 0, 0, 0, 0}, 310, {}, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 2) scoreAfterFirstFrame = g_app->m_nScore;
        if (f == 250) shown = ReadResult(b);
    });
    EXPECT_EQ(scoreAfterFirstFrame, 0);
    EXPECT_EQ(shown.rows[0], 5000);
    EXPECT_EQ(shown.rows[1], 0);
    EXPECT_EQ(shown.lives, 0);
    EXPECT_EQ(shown.rows[2], 0);
    EXPECT_EQ(shown.items, 0);
    EXPECT_EQ(shown.rows[3], 0);
    EXPECT_EQ(shown.total, 5000);
    EXPECT_EQ(out.score, 5000);
    EXPECT_EQ(out.next, 5);
}

// More items than the window counts in one frame each: the row never shows
// more than it adds to the total.
TEST_F(PresentationScene, ResultRowsNeverCountPastTheirValue) {
    Screen shown;
    Outcome out = Run(7, Play{1, 0, 2, 150, 0, 0}, 310, {{2, Key(test::kEnter)}, {4, Key(test::kEnter)}, {6, Key(test::kEnter)}},
                      [&](kit::HeadlessBackend& b, uint64_t f) {
                          if (f == 20) shown = ReadResult(b);
                      });
    EXPECT_EQ(shown.rows[2], 750000);
    EXPECT_EQ(out.score, 770000);
}

TEST_F(PresentationScene, ResultLeavesForTheNextStageTheEndingTheEntryOrTheTitle) {
    struct Case {
        const char* name;
        Play play;
        int next, effect;
        bool fade;
    };
    const Case cases[] = {
        {"fourth stage cleared", {4, 30000, 1, 0, 0, 4}, 6, 25, false},
        {"all five bosses", {5, 30000, 1, 0, 0, 5}, 11, 54, true},
        {"fifth cleared, score ranks", {5, 10001, 0, 0, 0, 4}, 10, 19, false},
        {"fifth cleared, score ties the lowest", {5, 10000, 0, 0, 0, 4}, 0, 19, false},
    };
    for (const Case& c : cases) {
        sounds.reset();
        sounds = std::make_unique<test::SoundProbe>();
        // OK in the first four windows: the scene ends in frame 67.
        Outcome out = Run(7, c.play, 70,
                          {{2, Key(test::kEnter)}, {4, Key(test::kEnter)}, {6, Key(test::kEnter)}, {8, Key(test::kEnter)}});
        EXPECT_EQ(out.next, c.next) << c.name;
        EXPECT_EQ(out.effect, c.effect) << c.name;
        bool faded = false;
        for (const auto& f : sounds->Fades())
            if (f.frame == out.leftAt && f.what == "out" && f.ms == 800) faded = true;
        EXPECT_EQ(faded, c.fade) << c.name;
    }
}

TEST_F(PresentationScene, GameOverPlaysTheStagesVoiceThenTheCommonOneAndWaits) {
    for (int stage : {0, 1, 2, 3, 4, 7}) {
        sounds.reset();
        sounds = std::make_unique<test::SoundProbe>();
        Outcome out = Run(8, Play{stage, 0, 0, 0, 0, 0}, 230, {{10, LeftClick()}, {70, RightClick()}});
        EXPECT_EQ(out.leftAt, 0u) << stage;  // no click and no timer leaves
        EXPECT_EQ(sounds->Music(1, 1), std::vector<int>{2}) << stage;
        const std::vector<int> voice = stage <= 4 ? std::vector<int>{57 + 12 * stage} : std::vector<int>{};
        EXPECT_EQ(sounds->Played(1, 195), voice) << stage;
        EXPECT_EQ(sounds->Played(65, 65), voice) << stage;
        EXPECT_EQ(sounds->Played(196, 230), std::vector<int>{24}) << stage;
        EXPECT_EQ(sounds->Played(197, 197), std::vector<int>{24}) << stage;
    }
}

TEST_F(PresentationScene, GameOverOkAtTheVoiceLeavesAndTheVoiceGoesOn) {
    bool stopped = false;
    Outcome out = Run(8, Play{2, 0, 0, 0, 0, 0}, 90, {{65, Key(test::kEnter)}});
    for (const auto& e : sounds->Events())
        if (!e.play && e.number == 81) stopped = true;
    EXPECT_EQ(out.leftAt, 65u);
    // The title that follows plays its own voice in the same frame.
    const std::vector<int> played = sounds->Played(65, 65);
    EXPECT_EQ(std::count(played.begin(), played.end(), 81), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), 1), 1);
    EXPECT_TRUE(sounds->Played(2, 64).empty());
    EXPECT_FALSE(stopped);
    EXPECT_EQ(out.next, 0);
    EXPECT_EQ(out.effect, 19);
    EXPECT_TRUE(out.guarded);
}

TEST_F(PresentationScene, GameOverGoesToTheEntryOnlyWhenTheScoreBeatsTheLowest) {
    struct Case {
        int score;
        int key;
        int next;
    };
    for (const Case& c : {Case{10001, test::kEnter, 10}, Case{10000, test::kX, 0}, Case{0, test::kSpace, 0}}) {
        // A key held down as the scene opens does not count.
        Outcome out = Run(8, Play{1, c.score, 0, 0, 0, 0}, 20, {{1, Key(c.key)}, {5, Key(c.key)}});
        EXPECT_EQ(out.leftAt, 5u) << c.score;
        EXPECT_EQ(out.next, c.next) << c.score;
    }
}

TEST_F(PresentationScene, MissingPicturesStillLeaveTheScenesWorking) {
    std::filesystem::remove("data");
    test::WriteMinimalData();
    std::vector<std::string> debug;
    SetDebugObserver([&](const std::string& line) { debug.push_back(line); });
    Outcome over = Run(8, Play{0, 0, 0, 0, 0, 0}, 10, {{3, Key(test::kEnter)}});
    EXPECT_EQ(over.next, 0);
    const std::string line = "CSceneGameOverdata/images/gameover.bmpの読み込みに失敗しました。:1";
    EXPECT_EQ(std::count(debug.begin(), debug.end(), line), 1);

    // The result draws on black and reports nothing.
    debug.clear();
    uint32_t pixel = 1;
    Outcome result = Run(7, Play{5, 100, 1, 0, 0, 0}, 310, {}, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 100) pixel = b.PixelAt(20, 20);
    });
    EXPECT_EQ(result.score, 10100);
    EXPECT_EQ(result.next, 10);
    EXPECT_EQ(pixel, 0u);
    // (The only lines are the kit's note that the minimal data has no music
    // plug-in and the name entry it leads to reporting its own background.)
    for (const std::string& l : debug)
        EXPECT_TRUE(l.rfind("CPCMReaderFactory", 0) == 0 || l.rfind("CSeneRankingで、", 0) == 0) << l;
}

}  // namespace
