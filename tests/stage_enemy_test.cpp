// Enemies on their own: which hits count, damage in tenths, sparks and flash
// by row, the two-step death with its explosion and revenge shots, and what a
// kill adds to the combo, the score and the gauge.
#include <gtest/gtest.h>

#include "CObjectEnemy.h"
#include "CObjectLifeMeter.h"
#include "support/StageObjectsFixture.h"

namespace {

// The tests skip collision and call OnHit themselves with a hand-made hitter, or set eState_Die
// directly, so each rule can be checked without flying a shot into the enemy.
class Enemy : public StageObjectsTest {
protected:
    // An enemy of that type standing still, already active, w x h at (x, y).
    CEnemyBase* Foe(int type, int x, int y, int w, int h, int life = 100) {
        // A boss here is the enemy base's part of one, without a real boss's
        // own frame and death: a shootable enemy numbered as a boss.
        auto* e = Make<CEnemyBase>(type >= 16 ? 15 : type);
        // The boss number has to be in place before the MoveFrame below, because starting as a
        // boss is what hooks the enemy up to the life meter.
        e->m_nObjectType = type;
        e->SetSprite(0);
        e->AddMoveStep(NewMoveStep(0, 0, 0, 0, life, 0, 0, 0, 255, 0, 0, 0));
        e->SetPos(x, y);
        e->m_nLife = life;
        e->m_nState = eState_Start;
        MoveFrame();
        // The size is set after the start so that the test's numbers stand, whatever the start
        // did. The screen-edge, spark and explosion rules all work from these values.
        e->m_nWidth = w;
        e->m_nHeight = h;
        e->m_bCollide = 0;
        return e;
    }
    // A player's bullet of that power and size at (x, y); never started.
    CMoverBase* Hitter(int power, int x, int y, int w = 8, int h = 8) {
        // OnHit needs just the power, place and size, so the hitter is left without a start. It
        // still counts as an object of type 2 when a test counts shots.
        auto* b = Make<CMoverBase>(2);
        b->m_nPower = power;
        b->SetPos(x, y);
        b->m_nWidth = w;
        b->m_nHeight = h;
        return b;
    }
    // The sparks made so far, with their offsets.
    std::vector<std::pair<int, int>> Sparks() {
        std::vector<std::pair<int, int>> out;
        // The newest spark comes last, which is why the tests read back() for the latest hit.
        // Offsets are relative to the enemy, not to the screen.
        for (CGameObject* s : Objects(9)) out.emplace_back(s->m_nOffsetX, s->m_nOffsetY);
        return out;
    }
    // Reading Effects() also empties the list, so after this a test sees just the sounds asked for
    // by its own step.
    void Settle() {
        log.clear();
        Effects();
    }
};

TEST_F(Enemy, ShootableEnemyCountsHitsOnlyWhollyOnScreenABossAnywhere) {
    struct Case {
        const char* name;
        int type, x, y, w, h;
        bool hit;
    } cases[] = {
        {"inside", 15, 100, 100, 64, 32, true},
        {"left edge on 0", 15, 0, 100, 64, 32, false},
        {"right edge on 640", 15, 576, 100, 64, 32, false},
        {"top edge on 0", 15, 100, 0, 64, 32, false},
        {"bottom edge on 480", 15, 100, 448, 64, 32, false},
        {"boss half off", 16, -50, 100, 128, 128, true},
    };
    // Touching an edge already counts as off screen: 576 + 64 = 640 and 448 + 32 = 480 both refuse
    // the hit, as does a left or top of 0. A refused hit must leave no trace, so life, spark,
    // flash and sound are checked together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEnemyBase* e = Foe(c.type, c.x, c.y, c.w, c.h);
        Settle();
        // Sparks of earlier cases are still alive, so the difference is compared and not the
        // total.
        int sparks = Count(9);
        e->OnHit(2, Hitter(3, c.x + 10, c.y + 10), 0);
        EXPECT_EQ(e->m_nLife, c.hit ? 97 : 100);
        EXPECT_EQ(Count(9) - sparks, c.hit ? 1 : 0);
        EXPECT_EQ(e->m_bSolidColor, c.hit ? 1 : 0);
        EXPECT_EQ(Effects(), c.hit ? std::vector<int>{Restarting(13)} : std::vector<int>{});
    }
}

TEST_F(Enemy, NegativePowerPilesTenthsAndTakesOneLifeAHit) {
    CEnemyBase* e = Foe(15, 100, 100, 64, 32);
    CMoverBase* stun = Hitter(-25, 110, 110);
    e->OnHit(2, stun, 0);
    // A power of -25 adds 25 tenths, and a hit turns at most 10 of them into one life: 25 - 10
    // leaves 15, then 15 + 25 - 10 leaves 30. The rest waits for later hits.
    EXPECT_EQ(e->m_nDamageTenths, 15);
    EXPECT_EQ(e->m_nLife, 99);
    e->OnHit(2, stun, 0);
    EXPECT_EQ(e->m_nDamageTenths, 30);
    EXPECT_EQ(e->m_nLife, 98);
    // No hit at all without an attacker or while the enemy is not hittable.
    e->OnHit(2, nullptr, 0);
    e->m_bHitEnable = 0;
    e->OnHit(2, stun, 0);
    EXPECT_EQ(e->m_nLife, 98);
}

TEST_F(Enemy, PowerZeroStillSoundsSparksAndFlashes) {
    CEnemyBase* e = Foe(15, 100, 100, 64, 32);
    Settle();
    e->OnHit(2, Hitter(0, 110, 110), 0);
    EXPECT_EQ(e->m_nLife, 100);
    EXPECT_EQ(Effects(), std::vector<int>{Restarting(13)});
    EXPECT_EQ(Sparks().size(), 1u);
    EXPECT_EQ(e->m_bSolidColor, 1);
    EXPECT_EQ(e->m_nState, eState_Active);
}

TEST_F(Enemy, OneSparkPerRowEveryEightFrames) {
    // A height of 600 does not fit on the screen, so this has to be a boss for the hits to count.
    // Power 0 keeps it alive through them.
    CEnemyBase* e = Foe(16, 100, 100, 64, 600);
    e->OnHit(2, Hitter(0, 110, 103), 0);  // row 0
    e->OnHit(2, Hitter(0, 112, 105), 0);  // row 0 again: no spark
    e->OnHit(2, Hitter(0, 120, 120), 0);  // row 2
    // Rows are 8 pixels high, measured from the enemy's top: 3 / 8 and 5 / 8 are row 0, 20 / 8 is
    // row 2. The second hit finds row 0 still waiting and adds nothing.
    EXPECT_EQ(Sparks(), (std::vector<std::pair<int, int>>{{10, 3}, {20, 20}}));
    EXPECT_EQ(e->m_anSparkWait[0], 8);
    // Far below the top edge counts as row 59, above it as row 0.
    e->OnHit(2, Hitter(0, 110, 100 + 500), 0);
    EXPECT_EQ(e->m_anSparkWait[59], 8);
    // The offset is held inside the 60 rows too: 500 becomes 60 * 8 - 1 = 479, and the hit 10
    // pixels above the top becomes 0.
    EXPECT_EQ(Sparks().back(), std::make_pair(10, 479));
    // Without this reset row 0 would still be waiting from the first hit, and the hit from above
    // would make no spark.
    e->m_anSparkWait[0] = 0;
    e->OnHit(2, Hitter(0, 110, 90), 0);
    EXPECT_EQ(Sparks().back(), std::make_pair(10, 0));
    // The cooldowns run down once a frame, whatever the state.
    for (int f = 0; f < 7; ++f) CManagedObject::CallAllAlive();
    // Row 2 was set to 8, so seven calls leave 1, which still blocks. The eighth brings it to 0
    // and the row may spark again.
    EXPECT_EQ(e->m_anSparkWait[2], 1);
    CManagedObject::CallAllAlive();
    const size_t before = Sparks().size();
    e->OnHit(2, Hitter(0, 120, 120), 0);
    EXPECT_EQ(Sparks().size(), before + 1);
}

TEST_F(Enemy, SparkPlaceByAttackerSize) {
    struct Case {
        const char* name;
        int aw, ah;
        int sx, sy;
    } cases[] = {
        {"small shot: its own place", 8, 8, 30, 20},
        {"wide shot: the enemy's left edge", 40, 8, 0, 20},
        {"tall shot, short enemy: the top left", 8, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEnemyBase* e = Foe(15, 100, 100, 64, 32);
        e->OnHit(2, Hitter(1, 130, 120, c.aw, c.ah), 0);
        ASSERT_FALSE(Sparks().empty());
        // The small shot sparks at 130 - 100 = 30 and 120 - 100 = 20. A shot of 40 is wide enough
        // to drop the x part, and one 40 high against an enemy 32 high drops both.
        EXPECT_EQ(Sparks().back(), std::make_pair(c.sx, c.sy));
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

TEST_F(Enemy, DeathAtLevelThreeFiresARevengeShotAndExplodesSmall) {
    app->m_nLevel = 3;
    CEnemyBase* e = Foe(15, 100, 100, 64, 32, 1);
    Settle();
    e->OnHit(2, Hitter(5, 110, 110), 0);
    // OnHit just marks the death. The shots and the explosion come from the state update that
    // follows, so nothing is made in the middle of a hit.
    EXPECT_EQ(e->m_nState, eState_Die);
    CGameObject::UpdateObjectStates();
    ASSERT_EQ(Objects(2).size(), 2u);  // the hitter and the revenge shot
    auto* shot = static_cast<CMoverBase*>(Objects(2).back());
    // The shot starts from the enemy's centre: 100 + 64 / 2 = 132 and 100 + 32 / 2 = 116. With 512
    // units to a full turn, its angle of 256 points left.
    EXPECT_EQ(shot->m_nBaseX, 132);
    EXPECT_EQ(shot->m_nBaseY, 116);
    EXPECT_EQ(shot->m_nSpriteLoader, 2);
    EXPECT_EQ(shot->m_nDirection, 60);
    EXPECT_EQ(shot->m_nStrength, 10);
    EXPECT_EQ(shot->m_nSpeed, 5);
    EXPECT_EQ(shot->m_nAngle, 256);
    EXPECT_EQ(shot->m_nSide, 1);

    // No separate explosion object is made here: the enemy itself moves and takes on the
    // explosion's sprite, pose and draw mode while it is dying.
    EXPECT_EQ(e->m_nX, 84);
    EXPECT_EQ(e->m_nY, 72);
    EXPECT_EQ(e->m_nSpriteLoader, 4);
    EXPECT_EQ(e->m_nDirection, 0);
    EXPECT_EQ(e->m_nDrawMode, 1);
    EXPECT_EQ(e->m_nState, eState_Dying);
    EXPECT_EQ(Effects(), (std::vector<int>{Restarting(13), 10, 3}));
}

TEST_F(Enemy, RevengeShotsByLevelAndExplosionSizeByFrame) {
    struct Case {
        const char* name;
        int level, w, h;
        unsigned char seOff;
        size_t shots;
        int sprite, pose;
        std::vector<int> effects;
    } cases[] = {
        {"level 2: none", 2, 64, 32, 0, 0, 4, 0, {3}},
        {"level 4: four", 4, 64, 32, 0, 4, 4, 0, {10, 3}},
        {"128 wide: large", 2, 128, 20, 0, 0, 2, 39, {4}},
        {"128 high, sound off", 2, 20, 128, 1, 0, 2, 39, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->m_nLevel = c.level;
        app->m_nExplosionSEOff = c.seOff;
        CEnemyBase* e = Foe(15, 200, 200, c.w, c.h);
        Settle();
        // Setting the state by hand leaves out the hit, so the effects hold no 13 and there is no
        // hitter among the objects of type 2.
        e->m_nState = eState_Die;
        CGameObject::UpdateObjectStates();
        EXPECT_EQ(Objects(2).size(), c.shots);
        EXPECT_EQ(e->m_nSpriteLoader, c.sprite);
        EXPECT_EQ(e->m_nDirection, c.pose);
        EXPECT_EQ(Effects(), c.effects);
        if (c.shots == 4) {
            std::vector<int> angles;
            for (CGameObject* s : Objects(2)) angles.push_back(static_cast<CMoverBase*>(s)->m_nAngle);
            EXPECT_EQ(angles, (std::vector<int>{0, 128, 256, 384}));
        }
        // Clearing up between cases is needed because Objects(2) would otherwise still count the
        // previous case's shots.
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

TEST_F(Enemy, AKillScoresFourteenFramesAfterItsDeathWithComboAndGauge) {
    app->m_nCombo = 0;
    app->m_nComboTime = 0;
    app->m_nAddScore = 0;
    app->m_nGauge = 99;
    CEnemyBase* a = Foe(15, 100, 100, 32, 32);
    CEnemyBase* b = Foe(15, 300, 100, 32, 32);
    a->m_nScore = 7;
    b->m_nScore = 7;
    a->m_nState = eState_Die;
    int frames = 0;
    // The id map is asked first because the enemy may have been deleted by the last MoveFrame. Its
    // state is read at frame 14, while it must still exist.
    while (ObjectIdMap.count(a->m_nID) && frames < 40) {
        MoveFrame();
        ++frames;
        if (frames == 14) {
            EXPECT_EQ(a->m_nState, eState_Dying);
            EXPECT_EQ(app->m_nGauge, 99);
        }
    }
    EXPECT_EQ(frames, 16);  // Die, 14 dying frames, then the destroy pass
    EXPECT_EQ(app->m_nCombo, 1);
    EXPECT_EQ(app->m_nComboTime, 32);
    EXPECT_EQ(app->m_nAddScore, 7);
    EXPECT_EQ(app->m_nGauge, 100);

    // The next kill inside the combo window doubles; the gauge stays full.
    app->m_nComboTime = 5;
    b->m_nState = eState_Die;
    // The Die frame and 14 dying frames make 15, just enough for the score. With the combo at 2
    // the 7 points count as 14, for a total of 21.
    for (int f = 0; f < 15; ++f) MoveFrame();
    EXPECT_EQ(app->m_nCombo, 2);
    EXPECT_EQ(app->m_nAddScore, 7 + 14);
    EXPECT_EQ(app->m_nGauge, 100);
}

TEST_F(Enemy, BossFeedsTheLifeMeterScoresOnceAndRainsExplosions) {
    auto* meter = static_cast<CObjectLifeMeter*>(Make(14));
    meter->m_nState = eState_Sleep;
    meter->m_bVisible = 0;
    app->SetLifeMeter(meter);
    app->m_nCombo = 5;
    app->m_nComboTime = 10;
    app->m_nAddScore = 0;
    // Starting the boss is what wakes and shows the meter, so the meter must be registered with
    // the app before this call.
    CEnemyBase* boss = Foe(16, -40, 100, 200, 100, 50);
    EXPECT_EQ(boss->m_nMaxLife, 50);
    EXPECT_EQ(meter->m_nMaxValue, 50);
    EXPECT_EQ(meter->m_nValue, 50);
    EXPECT_EQ(meter->m_nState, eState_Active);
    EXPECT_EQ(meter->m_bVisible, 1);
    boss->m_nScore = 1000;
    boss->OnHit(2, Hitter(60, 10, 110), 0);
    EXPECT_EQ(meter->m_nValue, 0);  // a negative life shows as empty
    EXPECT_EQ(boss->m_nState, eState_Die);
    CGameObject::UpdateObjectStates();
    EXPECT_EQ(meter->m_nState, eState_Sleep);
    EXPECT_EQ(meter->m_bVisible, 0);
    EXPECT_EQ(boss->m_nDirection, 39);
    EXPECT_EQ(Objects(2).size(), 1u);  // no revenge shots from a boss

    // This is one explosion per dying update. Together with the Die update that makes 15, one
    // short of the pass that deletes the boss, so it can still be read below.
    for (int f = 0; f < 14; ++f) CGameObject::UpdateObjectStates();
    std::vector<CGameObject*> blasts = Objects(10);
    EXPECT_EQ(blasts.size(), 14u);
    for (CGameObject* x : blasts) {
        EXPECT_EQ(x->m_nType, 1);
        EXPECT_GE(x->m_nX, 32);
        EXPECT_LT(x->m_nX, 736);
        EXPECT_GE(x->m_nY, 16);
        EXPECT_LT(x->m_nY, 528);
    }
    // Unlike an ordinary enemy's score, the 1000 is not multiplied although the combo goes on from
    // 5 to 6.
    EXPECT_EQ(app->m_nAddScore, 1000);
    EXPECT_EQ(app->m_nCombo, 6);
    EXPECT_EQ(boss->m_nState, eState_Destroy);
    // The app must not go on pointing at this test's meter.
    app->SetLifeMeter(nullptr);
}

TEST_F(Enemy, SpawnedChildFliesItsOneStepOnItsMakersSprites) {
    CEnemyBase* parent = Foe(16, 100, 100, 64, 64);
    parent->SetSprite(5);
    auto* child = static_cast<CEnemyBase*>(parent->SpawnChild(50, 60, 0, 1, 2, 3, 40, 0, 1, 1, 200, 0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_nObjectType, 15);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(child->m_nSpriteLoader, 5);
    EXPECT_EQ(child->m_nSide, 1);
    EXPECT_EQ(child->m_nState, eState_Start);
    ASSERT_EQ(child->m_Program.size(), 1u);
    const MoveStep& s = *child->m_Program[0];
    EXPECT_EQ(std::vector<int>({s.nKind, s.nPower, s.nSpeed, s.nLife, s.nAngle, s.bPierce, s.nDrawMode, s.nAlpha}),
              std::vector<int>({1, 2, 3, 40, 0, 1, 1, 200}));
    // The first frame starts the child, which takes its maximum life from the step. The second
    // gives it time to move.
    MoveFrame();
    MoveFrame();
    EXPECT_EQ(child->m_nMaxLife, 40);
    EXPECT_GT(child->m_nX, 50);  // flies along +x at speed 3
}

}  // namespace
