// A player's first minutes, end to end on the real data: the opening is
// skipped, the title starts a game, and the craft weaves and fires through
// stage 1 into its boss fight. Nothing may be logged as a failure, and the
// run must pass through the scenes a game takes, lost games included.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CManagedObject.h"
#include "CMyMenu.h"
#include "CEnemyBase.h"
#include "CErrorLog.h"
#include "CPlayerBase.h"
#include "TargetList.h"
#include "support/GameHarness.h"
#include "support/Helper.h"
#include "support/SceneProbe.h"

TEST(GamePlay, OpeningTitleStageOneBossAndGameOverRoundTrips) {
    test::TempDir dir("play");
    if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
    std::vector<std::string> errors;
    CErrorLog::SetObserver([&](const std::string& line) { errors.push_back(line); });
    std::vector<int> scenes;
    bool bossSeen = false;
    int scoreSeen = 0;
    test::RunOptions o;
    o.maxFrames = 8000;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        int scene = test::SceneNumber();
        if (scene >= 0 && (scenes.empty() || scenes.back() != scene)) scenes.push_back(scene);
        // Enter taps skip the opening and start the game from the title.
        b.SetKey(test::kEnter, scene != 2 && f % 20 == 0);
        if (scene == 2) {
            // Hold the shot and drift up and down.
            b.SetKey(test::kZ, true);
            b.SetKey(test::kUp, (f / 45) % 2 == 0);
            b.SetKey(test::kDown, (f / 45) % 2 == 1);
            if (g_app->m_lpBoss) bossSeen = true;
            scoreSeen = std::max(scoreSeen, g_app->m_nScore);
        }
    };
    test::RunGame(o);
    CErrorLog::SetObserver(nullptr);
    CManagedObject::KillByPriority(0);
    CManagedObject::DeleteDead();
    TargetList::Clear();

    std::vector<int> firstThree(scenes.begin(), scenes.begin() + std::min<size_t>(3, scenes.size()));
    EXPECT_EQ(firstThree, (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(bossSeen);
    std::string path;
    for (int s : scenes) path += std::to_string(s) + " ";
    RecordProperty("scenes", path);
    // Lost games come back round through game over to the title (or the name entry).
    bool gameOver = false;
    for (size_t i = 0; i + 1 < scenes.size(); ++i) {
        if (scenes[i] != 8) continue;
        gameOver = true;
        EXPECT_TRUE(scenes[i + 1] == 0 || scenes[i + 1] == 10) << path;
    }
    EXPECT_TRUE(gameOver) << path;
    EXPECT_GT(scoreSeen, 0);
    for (const std::string& line : errors) ADD_FAILURE() << line;
    EXPECT_EQ(test::ReadFile("savedata.dat").size() >= 433, true);
}

TEST(GamePlay, AllFiveStagesWonLeadThroughTheEndingToTheNameEntry) {
    test::TempDir dir("clear");
    if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
    std::vector<std::string> errors;
    CErrorLog::SetObserver([&](const std::string& line) { errors.push_back(line); });
    std::vector<int> scenes;
    int defeated = 0, nameSaved = -1;
    uint64_t sceneSince = 0;
    test::RunOptions o;
    o.maxFrames = 60000;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        int scene = test::SceneNumber();
        if (scene >= 0 && (scenes.empty() || scenes.back() != scene)) {
            scenes.push_back(scene);
            sceneSince = f;
        }
        if (scene == 10 && f - sceneSince > 200) {
            // Commit the name: OK through the eight places.
            b.SetKey(test::kEnter, f % 8 == 0);
        } else if (scene >= 2 && scene <= 6) {
            b.SetKey(test::kEnter, false);
            // Kept safe in front of the boss and firing; a weakened boss falls quickly.
            if (CPlayerBase* p = g_app->GetPlayer()) {
                p->m_bInvincible = 1;
                if (f - sceneSince > 200) p->SetPos(100, 150);
            }
            b.SetKey(test::kZ, true);
            CGameObject* boss = g_app->m_lpBoss;
            if (boss && boss->m_nState == eState_Active && static_cast<CEnemyBase*>(boss)->m_bActivated && boss->m_nLife > 3) {
                boss->m_nLife = 3;
            }
            defeated = g_app->m_nBossDefeated;
        } else {
            b.SetKey(test::kZ, false);
            // OK taps move through the opening, the title and the result.
            b.SetKey(test::kEnter, scene != 11 && f % 20 == 0);
        }
        if (scene == 0 && scenes.size() > 3) {
            nameSaved = g_app->m_SaveData.m_anScore[0];
            b.RequestClose();
        }
    };
    test::RunGame(o);
    CErrorLog::SetObserver(nullptr);
    CManagedObject::KillByPriority(0);
    CManagedObject::DeleteDead();
    TargetList::Clear();

    std::string path;
    for (int sc : scenes) path += std::to_string(sc) + " ";
    EXPECT_EQ(path, "1 0 2 7 3 7 4 7 5 7 6 7 11 10 0 ");
    EXPECT_EQ(defeated, 5);
    EXPECT_GT(nameSaved, 100000);  // the cleared game tops the default ranking
    for (const std::string& line : errors) ADD_FAILURE() << line;
}

// Objects are walked in the order of their addresses, so only a fresh
// process repeats a run exactly: each play runs in a process of its own.
TEST(GamePlay, TheSameInputGivesTheSameFramesBitForBit) {
    auto play = [](const std::string& out) {
        test::TempDir dir("same");
        if (!test::LinkGameData()) return;
        std::vector<uint64_t> hashes;
        test::RunOptions o;
        o.maxFrames = 700;
        o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
            b.SetKey(test::kEnter, f % 20 == 0 && f < 200);
            b.SetKey(test::kZ, f > 200);
            b.SetKey(test::kUp, (f / 30) % 2 == 0 && f > 200);
            b.SetKey(test::kC, f == 400);
            hashes.push_back(test::LastFrameHash(b));
        };
        test::RunGame(o);
        test::WriteFile(out, std::string(reinterpret_cast<const char*>(hashes.data()), hashes.size() * sizeof(uint64_t)));
    };
    if (const char* out = test::ChildArgument()) return play(out);
    test::TempDir results("same-results");
    std::string files[2] = {results.File("a"), results.File("b")};
    for (const std::string& f : files) ASSERT_EQ(test::RunThisTestApart(f), 0);
    if (!test::FileExists(files[0])) GTEST_SKIP() << "the game's data has not been built";
    std::string a = test::ReadFile(files[0]), b = test::ReadFile(files[1]);
    ASSERT_EQ(a.size(), 700 * sizeof(uint64_t));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i += sizeof(uint64_t)) {
        ASSERT_EQ(a.compare(i, sizeof(uint64_t), b, i, sizeof(uint64_t)), 0) << "frame " << i / sizeof(uint64_t) + 1;
    }
}
