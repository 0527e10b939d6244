// The stage timelines frame by frame: the fly-in streaks, the warning and the
// dismissal at frame 80, the boss's creation, slide-in and start, the item
// carriers, and the boss's tuning by level.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "CEnemyBase.h"
#include "CSceneStage1.h"
#include "CSceneStage2.h"
#include "CSceneStage3.h"
#include "CSceneStage4.h"
#include "CSceneStage5.h"
#include "StageTimeline.h"
#include "support/StageObjectsFixture.h"

namespace {

// Calls a stage scene's timeline directly, one call per frame, and checks the objects it leaves
// behind without running those objects' own moves. Stage builds the scene and points the shared
// app at it with no boss. RunTo then stops when the counter reads the wanted frame, which has not
// run yet, so the next RunTimeline call is the one that runs it. The last test skips the timeline
// and calls the boss tuning by itself.
class Timeline : public StageObjectsTest {
protected:
    // A stage scene of that index, its timeline at frame 0, not initialised
    // otherwise: only the timeline runs here.
    std::unique_ptr<CSceneShooting> Stage(int index) {
        std::unique_ptr<CSceneShooting> s;
        switch (index) {
        case 0: s = std::make_unique<CSceneStage1>(); break;
        case 1: s = std::make_unique<CSceneStage2>(); break;
        case 2: s = std::make_unique<CSceneStage3>(); break;
        case 3: s = std::make_unique<CSceneStage4>(); break;
        default: s = std::make_unique<CSceneStage5>(); break;
        }
        // The scene is not initialised here, so the app pointer has to be set by hand before the
        // timeline runs.
        s->m_lpApp = app.get();
        app->m_nStage = index;
        app->m_lpBoss = nullptr;
        return s;
    }
    // Runs the timeline until its frame counter reads `frame`.
    void RunTo(CSceneShooting& s, int frame) {
        while (s.m_nFrame < frame) s.RunTimeline(nullptr);
    }
};

TEST_F(Timeline, TwoStreaksAFrameForTheFirstEightyFrames) {
    // Made before the first frame because the streaks are expected to have the player as their
    // parent.
    CPlayerBase* player = NewPlayer(100, 200);
    auto s = Stage(0);
    // A copy of the generator, taken before the frame runs, predicts the draws without advancing
    // the app's own sequence. The order matters: x, speed, y, speed.
    CMtRandom expect = app->m_Random;
    // Gives x from 320 to 639, the right half of the top edge; the speed below is 12 to 19.
    const int a = static_cast<int>(expect.Next() % 320u) + 320;
    const int sa = static_cast<int>(expect.Next() & 7u) + 12;
    // Gives y from 0 to 479 for the streak that enters at x 624; its speed is 12 to 15.
    const int b = static_cast<int>(expect.Next() % 480u);
    const int sb = static_cast<int>(expect.Next() & 3u) + 12;
    s->RunTimeline(nullptr);
    std::vector<CGameObject*> made = Objects(2);
    ASSERT_EQ(made.size(), 2u);
    const int want[2][3] = {{a, 0, sa}, {624, b, sb}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* m = static_cast<CMoverBase*>(made[static_cast<size_t>(i)]);
        EXPECT_EQ(m->m_nX, want[i][0]);
        EXPECT_EQ(m->m_nY, want[i][1]);
        EXPECT_EQ(m->m_nSpeed, want[i][2]);
        EXPECT_EQ(m->m_nAngle, 288);
        EXPECT_EQ(m->m_nType, 1);
        EXPECT_EQ(m->m_nPower, 0);
        EXPECT_EQ(m->m_nSpriteLoader, 2);
        EXPECT_EQ(m->m_nDirection, 61);
        EXPECT_EQ(m->m_nLayer, 4);
        EXPECT_EQ(m->m_nSide, 0);
        EXPECT_EQ(m->m_bCollide, 0);
        EXPECT_EQ(m->GetParent(), player);
        EXPECT_EQ(m->m_nState, eState_Start);
        ASSERT_EQ(m->m_Program.size(), 1u);
        EXPECT_EQ(m->m_Program[0]->bPierce, 1);
        EXPECT_EQ(m->m_Program[0]->nDuration, 0);
    }
    // Frame 0 has already run above, so this runs frames 1 to 79: 80 frames with two streaks each
    // make 160.
    RunTo(*s, 80);
    EXPECT_EQ(Objects(2).size(), 160u);
    s->RunTimeline(nullptr);  // frame 80: no more
    EXPECT_EQ(Objects(2).size(), 160u);
}

TEST_F(Timeline, FrameEightyShowsTheWarningAndDismissesActiveEnemies) {
    auto s = Stage(1);
    RunTo(*s, 80);
    EXPECT_EQ(Count(12), 0);
    // Three enemies tell the dismissal's conditions apart: type 15 and active dies, type 15 still
    // starting is left alone, and so is an active boss type.
    auto* active = Make<CEnemyBase>(15);
    active->m_nState = eState_Active;
    auto* starting = Make<CEnemyBase>(15);
    starting->m_nState = eState_Start;
    auto* boss = Make<CEnemyBase>(17);
    boss->m_nState = eState_Active;
    s->RunTimeline(nullptr);
    ASSERT_EQ(Count(12), 1);
    CGameObject* warning = Objects(12).front();
    EXPECT_EQ(warning->m_nX, 92);
    EXPECT_EQ(warning->m_nY, 112);
    EXPECT_EQ(warning->m_nState, eState_Start);
    EXPECT_EQ(active->m_nState, eState_Die);
    EXPECT_EQ(starting->m_nState, eState_Start);
    EXPECT_EQ(boss->m_nState, eState_Active);
    boss->m_nState = eState_Destroy;
}

TEST_F(Timeline, TheBossSlidesInFromTheRightEdgeAndStartsAtFrame240) {
    struct Case {
        int stage, type, y;
    } cases[] = {{0, 16, 0}, {1, 17, 0}, {2, 18, 0}, {3, 19, 0}, {4, 20, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        auto s = Stage(c.stage);
        // Frames 0 to 159 have run, so the boss must not exist until the next call.
        RunTo(*s, 160);
        EXPECT_EQ(app->m_lpBoss, nullptr);
        s->RunTimeline(nullptr);
        CGameObject* boss = app->m_lpBoss;
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->m_nObjectType, c.type);
        EXPECT_EQ(boss->m_nState, eState_Active);
        EXPECT_EQ(boss->m_nX, 636);
        EXPECT_EQ(boss->m_nY, c.y);
        RunTo(*s, 239);
        // The boss moves 4 pixels left a frame from 636 at frame 160. Frame 238 was the last to
        // run: 636 - 4 * 78 = 324.
        EXPECT_EQ(boss->m_nX, 324);
        s->RunTimeline(nullptr);  // frame 239
        EXPECT_EQ(boss->m_nX, 320);
        EXPECT_EQ(boss->m_nY, c.y);
        EXPECT_EQ(boss->m_nState, eState_Active);
        // Moved off its path so that any further placing by the timeline would show.
        boss->SetPos(400, 100);
        s->RunTimeline(nullptr);  // frame 240
        EXPECT_EQ(boss->m_nState, eState_Start);
        EXPECT_EQ(boss->m_nX, 400);  // no longer placed by the timeline
        s->RunTimeline(nullptr);
        EXPECT_EQ(boss->m_nX, 400);
        // At level 2 the boss keeps what its class gives it.
        CGameObject* reference = Make(c.type);
        // The tuning's floor of 10 applies at this level too, hence the max.
        EXPECT_EQ(boss->m_nLife, std::max(reference->m_nLife, 10));
        EXPECT_EQ(boss->m_nScore, std::max(reference->m_nScore, 10));
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        EXPECT_EQ(app->m_lpBoss, nullptr);  // the stage's pointer went with the boss
    }
}

TEST_F(Timeline, ACarrierComesAtFrame300ThenEvery301Frames) {
    auto s = Stage(2);
    std::vector<int> frames;
    int seen = 0;
    while (s->m_nFrame < 1000) {
        // Read before the call, since RunTimeline advances the counter.
        const int f = s->m_nFrame;
        s->RunTimeline(nullptr);
        const int n = static_cast<int>(Objects(7).size());
        if (n > seen) frames.push_back(f);
        seen = n;
    }
    EXPECT_EQ(frames, (std::vector<int>{300, 601, 902}));
    CGameObject* carrier = Objects(7).front();
    EXPECT_EQ(carrier->m_nX, 672);
    EXPECT_EQ(carrier->m_nY, 64);
    EXPECT_EQ(carrier->m_nState, eState_Start);
}

TEST_F(Timeline, BossLifeAndScoreByLevelNeverBelowTen) {
    struct Case {
        int level, life, score, wantLife, wantScore;
    } cases[] = {
        {0, 1000, 500, 800, 450}, {1, 1000, 500, 900, 480}, {2, 1000, 500, 1000, 500},
        {3, 1000, 500, 1100, 520}, {4, 1000, 500, 1200, 550}, {9, 1000, 500, 1000, 500},
        {0, 12, 40, 10, 10},      {2, 3, 5, 10, 10},       {4, 9, 1, 10, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.life << " " << c.score);
        auto* boss = Make(16);
        boss->m_nLife = c.life;
        boss->m_nScore = c.score;
        app->m_nLevel = c.level;
        TuneBossForDifficulty(app.get(), boss);
        EXPECT_EQ(boss->m_nLife, c.wantLife);
        EXPECT_EQ(boss->m_nScore, c.wantScore);
        boss->Kill();
        CManagedObject::DeleteDead();
    }
}

}  // namespace
