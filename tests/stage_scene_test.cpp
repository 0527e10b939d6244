// The stage scene end to end: the real program on the headless backend,
// started straight into a stage, with the play state and the buttons set by
// the frame script and the presented pictures read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CEnemyBase.h"
#include "CErrorLog.h"
#include "CosTable.h"
#include "CGameObject.h"
#include "CMyMenu.h"
#include "CMyObjectFactory.h"
#include "CPlayerBase.h"
#include "CSceneShooting.h"
#include "QualifiesForRanking.h"
#include "TargetList.h"
#include "support/GameHarness.h"
#include "support/StageRunFixture.h"
#include "support/SceneProbe.h"
#include "support/StageData.h"

namespace {

CSceneSwitcher* Switcher() { return g_app ? g_app->m_ScreenTransition.GetSceneSwitcher() : nullptr; }
int SceneNumber() { return Switcher() ? Switcher()->GetCurrentNumber() : -1; }
CSceneShooting* Stage() {
    return Switcher() ? dynamic_cast<CSceneShooting*>(Switcher()->GetCurrentScene()) : nullptr;
}
CPlayerBase* Player() { return g_app ? g_app->GetPlayer() : nullptr; }
int PoseAt(const kit::HeadlessBackend& b, int x, int y) { return test::PoseAt(b.PixelAt(x, y)); }

int CountObjects(int type) {
    int n = 0;
    for (CManagedObject* m : CManagedObject::GetLiveSet()) {
        CGameObject* o = AsGameObject(m);
        if (o->m_nObjectType == type && o->m_nState != eState_Destroy) ++n;
    }
    return n;
}

class StageScene : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::make_unique<test::TempDir>("stage");
        test::WriteStageData();
        CErrorLog::SetObserver([this](const std::string& line) { log.push_back({frame, line}); });
    }
    void TearDown() override {
        // A run that ends inside a stage leaves its objects alive.
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        TargetList::Clear();
        CErrorLog::SetObserver(nullptr);
        dir.reset();
    }

    // Runs the program for `frames` frames. Frame 1 starts stage `stageIndex`
    // as a new game would (the title's reset) through the scene switcher, so
    // harness frame n runs stage frame n; `each` runs at the top of every
    // frame from 2 on, when the frame before has been presented.
    kit::HeadlessBackend* Run(int stageIndex, uint64_t frames,
                              std::function<void(kit::HeadlessBackend&, uint64_t)> each) {
        test::RunOptions o;
        o.maxFrames = frames;
        o.script = [this, stageIndex, each](kit::HeadlessBackend& b, uint64_t f) {
            frame = f;
            if (f == 1) return test::StartNewGame(stageIndex);
            if (each) each(b, f);
        };
        return test::RunGame(o);
    }

    // Sound numbers asked for in frames first..last (no sound is loaded, so
    // each request leaves its number in the error log).
    std::vector<int> Sounds(uint64_t first, uint64_t last) const {
        std::vector<int> out;
        for (const auto& [f, line] : log) {
            int n;
            if (f >= first && f <= last && std::sscanf(line.c_str(), "CAudioManager::SoundPlayで、SoundNo(%d)", &n) == 1)
                out.push_back(n);
        }
        return out;
    }

    std::unique_ptr<test::TempDir> dir;
    std::vector<std::pair<uint64_t, std::string>> log;
    uint64_t frame = 0;
};

TEST_F(StageScene, StartsWithTheEntryFlightTheScrollAndNoPlayerInTheFirstPicture) {
    std::vector<std::pair<int, int>> pos;
    std::vector<int> scroll;
    int playerPixelsFirst = -1, playerPixelsLater = -1;
    int entryAfter40 = -1, homeX = 0, homeY = 0;
    Run(0, 50, [&](kit::HeadlessBackend& b, uint64_t f) {
        ASSERT_NE(Stage(), nullptr);
        pos.push_back({Player()->m_nX, Player()->m_nY});  // after stage frame f - 1
        scroll.push_back(Stage()->m_nScroll);
        auto count = [&] {
            int n = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) n += b.PixelAt(x, y) == test::AsShown(test::kPlayerColour);
            return n;
        };
        if (f == 2) playerPixelsFirst = count();
        if (f == 3) {
            // No pointer of any kind over the stage (the pointer picture is white).
            EXPECT_FALSE(b.SystemCursorShown());
            EXPECT_NE(b.PixelAt(2, 2), 0xFFFFFFu);
        }
        if (f == 41) {
            playerPixelsLater = count();
            entryAfter40 = g_app->m_bEntry;
            homeX = Stage()->m_nHomeX;
            homeY = Stage()->m_nHomeY;
        }
    });
    ASSERT_GE(pos.size(), 45u);
    EXPECT_EQ(pos[0], std::make_pair(-64, 64));   // stage frame 1, p = 0
    EXPECT_EQ(pos[32], std::make_pair(96, 184));  // p = 128
    EXPECT_EQ(pos[39], std::make_pair(86, 176));  // p = 156, the last
    EXPECT_EQ(entryAfter40, 0);
    EXPECT_EQ(homeX, 86);
    EXPECT_EQ(homeY, 176);
    EXPECT_EQ(playerPixelsFirst, 0);
    EXPECT_EQ(playerPixelsLater, 32 * 32);
    for (size_t i = 0; i < scroll.size(); ++i) EXPECT_EQ(scroll[i], std::min<int>(2 * static_cast<int>(i + 1), 80));
}

TEST_F(StageScene, HeadUpDisplayDigitsAndGaugeStandWhereTheyBelong) {
    struct Digits {
        int score, time;
    } digits[] = {{0, 0}, {1234567890, 99999}, {7, 12345678}};
    const int gauges[] = {49, 50, 51};
    std::vector<std::string> failures;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    };
    int whiteFrames = 0;
    Run(0, 120, [&](kit::HeadlessBackend& b, uint64_t f) {
        g_app->m_nLife = 3;
        // Digits: set in frame 10 + 2k, read back from its picture in 11 + 2k.
        for (int k = 0; k < 3; ++k) {
            const Digits& d = digits[k];
            if (f == 10u + 2 * k) {
                g_app->m_nScore = d.score;
                g_app->m_nTimeBonus = d.time;
            }
            if (f != 11u + 2 * k) continue;
            int s = d.score;
            for (int i = 9; i >= 0; --i, s /= 10)
                expect(PoseAt(b, 120 + 32 * i, 8) == s % 10 + 1, "score " + std::to_string(d.score) + " place " + std::to_string(i));
            int t = d.time;
            for (int i = 7; i >= 0; --i) {
                const bool shown = t != 0 || i == 7;
                expect(PoseAt(b, 480 + 18 * i, 8) == (shown ? t % 10 + 42 : -1),
                       "time " + std::to_string(d.time) + " place " + std::to_string(i));
                if (shown) t /= 10;
            }
        }
        // Gauge: set in frame 20 + 2k, read in 21 + 2k.
        for (int k = 0; k < 3; ++k) {
            const int g = gauges[k];
            if (f == 20u + 2 * k) g_app->m_nGauge = g;
            if (f != 21u + 2 * k) continue;
            for (int i = 0; i < 100; ++i) {
                const int want = i >= g ? -1 : i >= 50 ? 14 : g < 50 ? 12 : 13;
                expect(PoseAt(b, 402 + 2 * i, i < 50 ? 456 : 447) == want,
                       "gauge " + std::to_string(g) + " column " + std::to_string(i));
            }
            expect(PoseAt(b, 382, 440) == 11, "gauge frame");
            expect(PoseAt(b, 0, 8) == 0, "top-left sprite");
        }
        // The full gauge flashes white in 5 of every 30 drawn frames.
        if (f >= 40 && f < 100) g_app->m_nGauge = 100;
        if (f >= 41 && f < 71) {
            const bool white = b.PixelAt(402, 456) == 0xFFFFFF && b.PixelAt(600, 447) == 0xFFFFFF;
            whiteFrames += white;
            if (!white) expect(PoseAt(b, 402, 456) == 13 && PoseAt(b, 600, 447) == 14, "full gauge");
        }
    });
    EXPECT_EQ(whiteFrames, 5);
    EXPECT_TRUE(failures.empty()) << failures.size() << " wrong, first: " << failures[0];
}

TEST_F(StageScene, LivesIconsCircleOnePerLife) {
    // Each icon first steps the shared phase by 4 (512 wraps to 0), then sits
    // on a circle of radius 8 about (16 + 32 i, 432), 32 angle units ahead of the one before.
    auto step = [](int phase) { return phase < 512 ? phase + 4 : 0; };
    auto icons = [&](int phase, int lives) {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < lives; ++i) {
            phase = step(phase);
            const int a = phase + 32 * i;
            out.push_back({16 + 32 * i + ((CosTable[a & 511] * 8) >> 16), 432 + ((CosTable[(a - 128) & 511] * 8) >> 16)});
        }
        return out;
    };
    auto found = [](kit::HeadlessBackend& b) {
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < 200; ++x)
            for (int y = 400; y < 460; ++y)
                if (PoseAt(b, x, y) == 17) out.push_back({x, y});
        return out;
    };
    struct Case {
        int lives, phase;  // set before frame 50 + 4k is drawn
    } cases[] = {{3, -1}, {2, 508}, {5, 500}, {0, 100}};
    std::vector<std::vector<std::pair<int, int>>> got, want;
    std::vector<int> phases, wantPhases;
    Run(0, 70, [&](kit::HeadlessBackend& b, uint64_t f) {
        for (int k = 0; k < 4; ++k) {
            const Case& c = cases[k];
            if (f == 50u + 4 * k) {
                Player()->m_nLife = c.lives;
                if (c.phase >= 0) Stage()->m_nLifePhase = c.phase;
                int phase = Stage()->m_nLifePhase;
                std::vector<std::pair<int, int>> w = icons(phase, c.lives);
                std::sort(w.begin(), w.end());
                want.push_back(w);
                for (int i = 0; i < c.lives; ++i) phase = step(phase);
                wantPhases.push_back(phase);
            }
            if (f == 51u + 4 * k) {
                got.push_back(found(b));
                phases.push_back(Stage()->m_nLifePhase);
            }
        }
    });
    EXPECT_EQ(got, want);
    EXPECT_EQ(phases, wantPhases);
    EXPECT_EQ(wantPhases[1], 0);  // 508 steps to 512, which wraps to 0
}

TEST_F(StageScene, PendingScoreRollsInAHundredAFrameAndTheRestWhenLessThanAHundredRemain) {
    std::vector<int> score;
    Run(0, 30, [&](kit::HeadlessBackend&, uint64_t f) {
        if (f == 10) g_app->m_nAddScore = 150;
        if (f == 12) g_app->m_nAddScore = 250;
        if (f == 16) g_app->m_nAddScore = 200;
        if (f >= 11 && f <= 19) score.push_back(g_app->m_nScore);
    });
    EXPECT_EQ(score, (std::vector<int>{150, 150, 250, 400, 400, 400, 500, 600, 600}));
}

TEST_F(StageScene, CountdownFliesThePlayerOutWithItsVoicesAndClearsTheStage) {
    struct Case {
        int stage, start, timeBonus;
        std::vector<int> voices;  // in the order they come
        int nextScene;
    } cases[] = {
        {0, 90, 0, {56, 27}, 3},   {0, 90, 5000, {26}, 7},   {0, 120, 0, {56, 27}, 3},
        {1, 90, 0, {68, 27}, 4},   {2, 90, 0, {80, 27}, 5},  {3, 90, 0, {92, 27}, 6},
        {4, 90, 0, {104, 27}, 0},  {4, 90, 5000, {26}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " from " << c.start << " time " << c.timeBonus);
        log.clear();
        const uint64_t k = 50;  // the frame the countdown starts in
        std::vector<int> xs;
        int clearedIn = 0, stage = -1, lives = -1, autoReturn = 0;
        Run(c.stage, k + c.start + 5, [&](kit::HeadlessBackend&, uint64_t f) {
            if (f == k) {
                g_app->m_nScore = 0;  // the fifth stage lost to time then goes to the title
                g_app->m_nStageEndCount = c.start;
                g_app->m_nTimeBonus = c.timeBonus;
                Player()->m_nLife = 2;
                Player()->SetPos(300, 200);
            }
            if (f > k && SceneNumber() == 2 + c.stage) {
                xs.push_back(Player()->m_nX);  // after countdown value c.start - (f - k)
                EXPECT_EQ(Player()->m_bSpecial, 1);
                EXPECT_EQ(Player()->m_nInvincibleTime, 89);  // set to 90, then counted by the player
                autoReturn |= g_app->m_bAutoReturn;
            }
            if (f > k && SceneNumber() != 2 + c.stage && !clearedIn) {
                clearedIn = static_cast<int>(f - k);
                stage = g_app->m_nStage;
                lives = g_app->m_nLife;
                EXPECT_EQ(SceneNumber(), c.nextScene);
            }
        });
        // The stage ends in the frame whose countdown step reaches 0: the
        // c.start-th frame counting the starting one.
        EXPECT_EQ(clearedIn, c.start);
        // The title's new game starts again from the first stage with three lives.
        EXPECT_EQ(stage, c.nextScene == 0 ? 0 : c.stage + 1);
        EXPECT_EQ(lives, c.nextScene == 0 ? 3 : 2);
        // The next stage loads its sounds in the last frame; the boss warning's
        // alarm at stage frame 80 falls inside the countdown.
        std::vector<int> voices = Sounds(k, k + c.start - 2);
        voices.erase(std::remove(voices.begin(), voices.end(), 46 + 12 * c.stage), voices.end());
        EXPECT_EQ(voices, c.voices);
        EXPECT_EQ(autoReturn, c.start > 90 ? 1 : 0);
        const int n = static_cast<int>(xs.size());
        ASSERT_EQ(n, c.start - 1);
        // xs[i] is the position at countdown c.start - 1 - i.
        auto at = [&](int count) { return xs[c.start - 1 - count]; };
        EXPECT_EQ(at(60) - at(89), -58);             // two a frame back, from c = 88 to 60
        EXPECT_EQ(at(15) - at(60), 1125);            // then darting off: 3 at c = 59 up to 47 at c = 15
        EXPECT_EQ(at(1), at(15));
        if (c.start == 90) {
            EXPECT_EQ(at(89), 300 - 2);
        }
    }
}

TEST_F(StageScene, TheClearChoosesTheNextSceneByTimeLeftStageAndRanking) {
    struct Case {
        int stage, timeBonus, score;
        int nextScene, stageAfter;
    } cases[] = {
        {0, 5000, 0, 7, 1},       // time left: the result tally
        {4, 3000, 0, 7, 5},       // also after the fifth stage
        {4, 0, 10001, 10, 4},     // fifth stage lost to time, the score enters the ranking
        {4, 0, 10000, 0, 0},      // equal to the lowest stored score: the title, whose new game starts at 0
        {0, 0, 99999999, 3, 1},   // lost to time: the next stage straight away
        {3, 0, 0, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " time " << c.timeBonus << " score " << c.score);
        int next = -1, stage = -1, guarded = -1, effect = -1;
        bool digitsInCapture = true;
        std::vector<uint32_t> exitPicture;
        Run(c.stage, 30, [&](kit::HeadlessBackend& b, uint64_t f) {
            if (f == 13) effect = test::GuessEffect(exitPicture, b.LastFrame());
            if (f == 10) {
                g_app->m_nTimeBonus = c.timeBonus;
                g_app->m_nScore = c.score;
                g_app->m_nStageEndCount = 2;
            }
            if (f == 12) {
                next = SceneNumber();
                stage = g_app->m_nStage;
                guarded = g_app->m_MouseInput.IsGuarded();
                exitPicture = b.LastFrame();
                // The picture of the countdown's last frame goes without digits.
                digitsInCapture = PoseAt(b, 408, 8) >= 0 || PoseAt(b, 606, 8) >= 0;
            }
        });
        EXPECT_EQ(next, c.nextScene);
        EXPECT_EQ(stage, c.stageAfter);
        EXPECT_EQ(guarded, 1);
        EXPECT_EQ(effect, 19);
        EXPECT_FALSE(digitsInCapture);
    }
}

TEST(StageRanking, NeedsAStrictlyBetterScoreThanOneStoredAndNoDebugMode) {
    test::TempDir dir("ranking");
    CAppMain app;
    app.m_SaveData.m_anScore = {900, 500, 300};
    std::vector<bool> answers;
    for (int score : {301, 300, -5}) {
        app.m_nScore = score;
        answers.push_back(QualifiesForRanking(app));
    }
    app.m_nScore = 1000;
    app.m_bDebug = 1;
    answers.push_back(QualifiesForRanking(app));
    app.m_bDebug = 0;
    app.m_SaveData.m_anScore.clear();
    answers.push_back(QualifiesForRanking(app));
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(StageScene, GameOverWinsOverTheCountdownAndTheMenuReturnsToTheTitle) {
    struct Case {
        const char* what;
        int nextScene, stageAfter, effect;
    } cases[] = {{"lives below 0 during the countdown", 8, 2, 19}, {"back to the title", 0, 0, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int next = -1, stage = -1, request = -1, effect = -1;
        size_t live = 99;
        std::vector<uint32_t> exitPicture;
        Run(2, 40, [&](kit::HeadlessBackend& b, uint64_t f) {
            if (f == 21) exitPicture = b.LastFrame();
            if (f == 22) effect = test::GuessEffect(exitPicture, b.LastFrame());
            if (f == 10) {
                g_app->m_nTimeBonus = 0;
                g_app->m_nStageEndCount = 90;
            }
            if (f == 20) {
                if (c.nextScene == 8) {
                    Player()->m_nLife = -1;
                } else {
                    g_app->RequestReturnToTitle();
                }
            }
            if (f == 21) {
                next = SceneNumber();
                stage = g_app->m_nStage;
                request = g_app->m_bReturnToTitle;
                live = CManagedObject::LiveCount();
            }
        });
        EXPECT_EQ(next, c.nextScene);
        EXPECT_EQ(stage, c.stageAfter);
        EXPECT_EQ(request, 0);
        EXPECT_EQ(live, 0u);
        EXPECT_EQ(effect, c.effect);
    }
}

TEST_F(StageScene, DebugModeRaisesTheGaugeAndAnUnguardedClickStartsTheLongCountdown) {
    std::vector<int> gauge;
    int countAfterGuardedClick = -1, countAfterClick = -1;
    Run(0, 80, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 50) {
            g_app->m_bDebug = 1;
            g_app->m_nGauge = 98;
            g_app->m_MouseInput.SetGuard(3);
        }
        if (f >= 51 && f <= 54) gauge.push_back(g_app->m_nGauge);
        b.Input().mouseButtons = (f == 51 || f == 60) ? 1u : 0u;
        if (f == 52) countAfterGuardedClick = g_app->m_nStageEndCount;
        if (f == 61) countAfterClick = g_app->m_nStageEndCount;
    });
    EXPECT_EQ(gauge, (std::vector<int>{99, 100, 100, 100}));
    EXPECT_EQ(countAfterGuardedClick, 0);
    EXPECT_EQ(countAfterClick, 120);
}

TEST_F(StageScene, TargetListIsRebuiltEverySixteenthFrameFromActiveHittableEnemies) {
    std::vector<int> counts;
    int targetId = 0, listed = 0;
    Run(0, 40, [&](kit::HeadlessBackend&, uint64_t f) {
        if (f == 20) {
            for (int hittable : {1, 0}) {
                auto* e = static_cast<CEnemyBase*>(g_app->CreateObject(15));
                e->m_bMove = 0;
                e->m_bHitEnable = static_cast<unsigned char>(hittable);
                e->m_nState = eState_Start;
                if (hittable) targetId = e->m_nID;
            }
        }
        if (f == 33 || f == 34) counts.push_back(TargetList::Count());
        if (f == 34) listed = TargetList::Count() == 1 ? TargetList::At(0) : -1;
    });
    // Rebuilt in frames 1, 17, 33, ...: the enemies made in frame 20 join in 33.
    EXPECT_EQ(counts, (std::vector<int>{0, 1}));
    EXPECT_EQ(listed, targetId);
}

TEST_F(StageScene, MissingSpriteSetsAndObjectsAreLoggedAndTheStageRunsOn) {
    // Only the character's sets: no head-up display, no banners.
    test::WriteFile("data/interface/sprite_define.txt", "data/test/chara.ini\ndata/test/sweep.ini\n");
    CMyObjectFactory* factory = nullptr;
    bool noPlayer = false, noMeter = false, ranOn = false;
    test::RunOptions o;
    o.maxFrames = 40;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        frame = f;
        if (f == 1) {
            factory = g_app->m_lpObjectFactory;
            g_app->m_lpObjectFactory = nullptr;  // nothing can be made while the stage starts
            g_app->m_nStage = 0;
            g_app->m_nLife = 3;
            g_app->m_nGauge = 100;
            Switcher()->ChangeScene(2);
            return;
        }
        if (f == 2) {
            g_app->m_lpObjectFactory = factory;
            noPlayer = g_app->GetPlayer() == nullptr;
            noMeter = g_app->GetLifeMeter() == nullptr;
            g_app->m_nAddScore = 300;
        }
        if (f == 30) ranOn = Stage() != nullptr && g_app->m_nScore == 300 && Stage()->m_nFrame == 29;
    };
    test::RunGame(o);
    std::vector<std::string> lines;
    for (const auto& [f, line] : log)
        if (f == 1 && line.rfind("CSceneShoot", 0) == 0) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"CSceneShootion::OnInitでSPRITE_FIX1のロードに失敗",
                                               "CSceneShootion::OnInitでSPRITE_FIX2のロードに失敗",
                                               "CSceneShootiog::OnInitでプレイヤーオブジェクトの作成に失敗",
                                               "CSceneShootiog::OnInitでライフメーターの作成に失敗"}));
    EXPECT_TRUE(noPlayer);
    EXPECT_TRUE(noMeter);
    EXPECT_TRUE(ranOn);
}

TEST_F(StageScene, TimeOverFreezesTheBossShowsTheCaptionAndStartsTheCountdown) {
    std::vector<int> bonus;
    int count = -1, captions = -1, bossState = -1, bossPose = -1;
    std::pair<int, int> caption{-1, -1};
    Run(0, 30, [&](kit::HeadlessBackend&, uint64_t f) {
        if (f == 10) {
            CGameObject* boss = g_app->CreateObject(14);  // stands in for a boss
            boss->SetObjectState(eState_Active);
            boss->SetDirection(3);
            g_app->m_lpBoss = boss;
            g_app->m_nTimeBonus = 120;
            g_app->m_bTimeBonusRun = 1;
        }
        if (f >= 11 && f <= 14) bonus.push_back(g_app->m_nTimeBonus);
        if (f == 13) {
            count = g_app->m_nStageEndCount;
            captions = CountObjects(13);
            bossState = g_app->m_lpBoss->m_nState;
            bossPose = g_app->m_lpBoss->m_nDirection;
            for (CManagedObject* m : CManagedObject::GetLiveSet())
                if (AsGameObject(m)->m_nObjectType == 13) caption = {AsGameObject(m)->m_nX, AsGameObject(m)->m_nY};
        }
    });
    EXPECT_EQ(bonus, (std::vector<int>{70, 20, 0, 0}));
    EXPECT_EQ(count, 90);
    EXPECT_EQ(captions, 1);
    EXPECT_EQ(caption, std::make_pair(112, 168));
    EXPECT_EQ(bossState, eState_Sleep);
    EXPECT_EQ(bossPose, 0);
}

}  // namespace
