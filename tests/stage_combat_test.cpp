// A stage on the game's data, end to end: the timeline's fly-in streaks,
// warning, boss and item carrier come on time, and an enemy there fires its
// patterns, spawns children, is shot down and scores, with nothing logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CEnemyBase.h"
#include "CErrorLog.h"
#include "CGameObject.h"
#include "CMyMenu.h"
#include "CPlayerBase.h"
#include "CSceneShooting.h"
#include "TargetList.h"
#include "support/GameHarness.h"
#include "support/StageRunFixture.h"

namespace {

int CountOf(int type, int side = -1) {
    int n = 0;
    for (CManagedObject* m : CManagedObject::GetLiveSet()) {
        CGameObject* o = AsGameObject(m);
        if (o->m_nObjectType != type || o->m_nState == eState_Destroy) continue;
        if (side >= 0 && static_cast<CMoverBase*>(o)->m_nSide != side) continue;
        ++n;
    }
    return n;
}

class StageCombat : public StageRunTest {
protected:
    StageCombat() : StageRunTest("combat") {}
};

TEST_F(StageCombat, TimelineAndAnEnemysFireOnTheGamesData) {
    if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
    std::set<int> streaks;
    int warningFrame = 0, bossFrame = 0, carrierFrame = 0, itemFrame = 0;
    int enemyShots = 0, children = 0, killFrame = 0, explosionPose = -1, combo = 0;
    int foeId = 0;
    test::RunOptions o;
    o.maxFrames = 420;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 1) return test::StartNewGame(0);
        CPlayerBase* p = g_app->GetPlayer();
        ASSERT_NE(p, nullptr);
        p->m_bInvincible = 1;  // the enemy's fire must not end the run
        b.SetKey(test::kZ, f >= 200);
        const int frame = static_cast<int>(f);
        for (CManagedObject* m : CManagedObject::GetLiveSet()) {
            CGameObject* s = AsGameObject(m);
            if (s->m_nObjectType == 2 && s->m_nDirection == 61 && s->m_nSpriteLoader == 2) streaks.insert(s->m_nID);
        }
        if (!warningFrame && CountOf(12)) warningFrame = frame;
        if (!bossFrame && CountOf(16)) bossFrame = frame;
        if (!carrierFrame && CountOf(7)) carrierFrame = frame;
        if (!itemFrame && CountOf(5)) itemFrame = frame;

        // An enemy of the first boss's sprites that stands in the player's line
        // of fire, firing an aimed three-way and launching homing drones.
        if (f == 250) {
            auto* foe = static_cast<CEnemyBase*>(g_app->CreateObject(15));
            ASSERT_NE(foe, nullptr);
            foe->SetSprite(5);
            foe->SetDirection(5);
            // Left of where the boss stands, so that the boss takes none of the shots.
            foe->SetPos(220, p->m_nY + 16 - foe->m_nHeight / 2);
            foe->AddMoveStep(NewMoveStep(5, 0, 1, 0, 3, 0, 0, 0, 255, 0, 0, 0));
            foe->m_nLife = 3;
            foe->m_nState = eState_Start;
            foeId = foe->m_nID;
            g_app->m_nCombo = 0;
        }
        if (f > 250 && foeId) {
            auto it = ObjectIdMap.find(foeId);  // also while it dies
            auto* foe = it == ObjectIdMap.end() ? nullptr : static_cast<CEnemyBase*>(it->second);
            if (foe && foe->m_nState == eState_Active) {
                foe->Fire(foe->m_nX, foe->m_nY + 20, 4, 3, 1, 6, 0, 256, 0, 0, frame, 16, 1, 0);
                if (foe->Fire(foe->m_nX, foe->m_nY, 5, 32, 1, 3, 3, 256, 0, 0, frame, 32, 1, 0) > 0) ++children;
            }
            if (!killFrame && (!foe || foe->m_nState >= eState_Dying)) {
                killFrame = frame;
                if (foe) explosionPose = foe->m_nSpriteLoader * 100 + foe->m_nDirection;
            }
            enemyShots = std::max(enemyShots, CountOf(2, 1));
            combo = std::max(combo, g_app->m_nCombo);
        }
    };
    test::RunGame(o);

    EXPECT_EQ(streaks.size(), 160u);
    EXPECT_EQ(warningFrame, 82);   // made in stage frame 80, seen at the top of the next harness frame
    EXPECT_EQ(bossFrame, 162);
    EXPECT_EQ(carrierFrame, 302);
    EXPECT_EQ(itemFrame, 363);
    EXPECT_GT(enemyShots, 0);
    EXPECT_GT(children, 0);
    EXPECT_GT(killFrame, 250);
    EXPECT_EQ(explosionPose, 400);  // a small explosion: particle set 4, pose 0
    EXPECT_GE(combo, 1);  // the kill scored, 14 frames after its death
    for (const std::string& line : log) ADD_FAILURE() << line;
}

}  // namespace
