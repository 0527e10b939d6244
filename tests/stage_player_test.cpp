// The player on its own: shots by power and their cadence, movement and its
// bounds, the shield, items, damage, stuns, the fall and the special attack.
#include <gtest/gtest.h>

#include <algorithm>

#include "CObjectSPSotika.h"
#include "CObjectShield.h"
#include "support/StageObjectsFixture.h"

namespace {

class Player : public StageObjectsTest {
protected:
    // The frames (1-based) in which new bullets appeared while `frames` frames ran.
    std::vector<int> ShotFrames(int frames, int* bulletsPerShot = nullptr) {
        std::vector<int> out;
        int lastId = CGameObject::s_nLastID;
        for (int f = 1; f <= frames; ++f) {
            Frame();
            int made = 0;
            for (CGameObject* b : Objects(2))
                if (b->m_nID > lastId) ++made;
            lastId = CGameObject::s_nLastID;
            if (made) {
                out.push_back(f);
                if (bulletsPerShot) *bulletsPerShot = made;
            }
        }
        return out;
    }
    CGameObject* Attacker(int type, int power, int side) {
        auto* m = Make<CMoverBase>(type);
        m->SetSide(side);
        m->m_nPower = power;
        return m;
    }
};

TEST_F(Player, HeldShotFiresByPowerWithItsCadenceSoundAndSpread) {
    struct Case {
        int power;
        std::vector<int> frames;
        int perShot;
        int effect;
    } cases[] = {
        {0, {1, 10, 19, 28}, 1, 5},
        {1, {1, 10, 19, 28}, 1, 6},
        {2, {1, 18}, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->m_nShotPower = c.power;
        CPlayerBase* p = NewPlayer(100, 200);
        Hold(5);
        int perShot = 0;
        EXPECT_EQ(ShotFrames(30, &perShot), c.frames);
        EXPECT_EQ(perShot, c.perShot);
        std::vector<int> effects = Effects();
        ASSERT_FALSE(effects.empty());
        EXPECT_EQ(effects[0], c.effect);
        EXPECT_EQ(p->m_nPoseIndex, 5);
        Release();
    }
    // Power 2's three bullets leave from (x + 32, y + 16) at 11.25 degrees up, level and down.
    CManagedObject::KillByPriority(0);
    CManagedObject::DeleteDead();
    NewPlayer(100, 200);
    Hold(5);
    Frame();
    std::vector<int> angles;
    for (CGameObject* b : Objects(2)) {
        EXPECT_EQ(b->m_nX, 132);
        EXPECT_EQ(b->m_nY, 216);
        EXPECT_EQ(static_cast<CMoverBase*>(b)->GetSide(), 0);
        EXPECT_EQ(b->m_nLayer, 4);
        angles.push_back(static_cast<CMoverBase*>(b)->m_nAngle);
    }
    EXPECT_EQ(angles, (std::vector<int>{16, 0, 496}));
}

TEST_F(Player, ReleasingTheShotFreezesTheCooldown) {
    NewPlayer(100, 200);
    Hold(5);
    EXPECT_EQ(ShotFrames(3), (std::vector<int>{1}));  // cooldown 8, then 7 and 6 left
    Release();
    EXPECT_TRUE(ShotFrames(5).empty());
    Hold(5);
    EXPECT_EQ(ShotFrames(8), (std::vector<int>{7}));
}

TEST_F(Player, ShotAndShieldTogetherFireNothingAndDrainTheGauge) {
    // No frame rate is measured here, so a point goes on every move of the
    // shield; it moves in the frame it is raised only when it lies above the player.
    for (bool above : {true, false}) {
        SCOPED_TRACE(above ? "above" : "below");
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->m_nGauge = 50;
        CPlayerBase* p = NewPlayerWithShieldAbove(100, 200, above);
        Hold(5);
        Hold(6);
        EXPECT_TRUE(ShotFrames(10).empty());
        ASSERT_NE(p->m_lpShield, nullptr);
        ASSERT_EQ(VisitedBefore(p, p->m_lpShield), above);
        EXPECT_EQ(app->m_nGauge, above ? 40 : 41);
        EXPECT_EQ(p->m_bShield, 1);
        EXPECT_EQ(Sounds(), (std::vector<int>{22}));
    }
}

TEST_F(Player, MovesNinePixelsThreeWithTheShieldAndKeepsEachBoundOnItsOwnPress) {
    CPlayerBase* p = NewPlayer(-16, 100);
    Frame();  // started
    Hold(3);
    Frame();
    EXPECT_EQ(p->m_nX, 0);
    Release();
    p->SetPos(-16, 100);
    Hold(4);
    Frame();
    EXPECT_EQ(p->m_nX, -7);
    Frame();
    EXPECT_EQ(p->m_nX, 2);
    p->SetPos(600, 5);
    Hold(1);
    Frame();
    EXPECT_EQ(p->m_nX, 640 - 32);
    EXPECT_EQ(p->m_nY, 0);
    Release();
    p->SetPos(100, 410);
    Hold(2);
    Frame();
    EXPECT_EQ(p->m_nY, 416);
    Release();

    // With the shield: 3 a frame; on the frame it is lowered still 3, then 9.
    p->SetPos(100, 100);
    Hold(4);
    Frame();
    EXPECT_EQ(p->m_nX, 109);
    Hold(6);
    Frame();
    EXPECT_EQ(p->m_nX, 118);  // the shield state of the frame before counts
    Frame();
    EXPECT_EQ(p->m_nX, 121);
    Hold(6, false);
    Frame();
    EXPECT_EQ(p->m_nX, 124);
    Frame();
    EXPECT_EQ(p->m_nX, 133);
}

TEST_F(Player, ItemsAtTheirLimits) {
    struct Case {
        int kind, shotPower, gauge;
        int wantPower, wantGauge, wantAdd, wantBonus;
        std::vector<int> sounds;
    } cases[] = {
        {0, 1, 50, 2, 50, 0, 0, {17}},
        {0, 2, 50, 2, 50, 1000, 0, {17}},
        {1, 0, 100, 0, 100, 1000, 0, {20}},
        {1, 0, 90, 0, 100, 0, 0, {20}},
        {1, 0, 10, 0, 30, 0, 0, {20}},
        {3, 0, 50, 0, 50, 0, 1, {}},
        {2, 0, 50, 0, 50, 0, 0, {}},
    };
    CPlayerBase* p = NewPlayer(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " power " << c.shotPower << " gauge " << c.gauge);
        app->m_nShotPower = c.shotPower;
        app->m_nGauge = c.gauge;
        app->m_nAddScore = 0;
        app->m_nBonusItem = 0;
        CGameObject* item = Make(5);
        item->m_nType = c.kind;
        item->m_nState = eState_Active;
        p->OnHit(5, item, 0);
        EXPECT_EQ(item->m_nState, eState_Destroy);
        EXPECT_EQ(app->m_nShotPower, c.wantPower);
        EXPECT_EQ(app->m_nGauge, c.wantGauge);
        EXPECT_EQ(app->m_nAddScore, c.wantAdd);
        EXPECT_EQ(app->m_nBonusItem, c.wantBonus);
        std::vector<int> sounds = Sounds();
        if (c.kind == 3) {
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_GE(sounds[0], 31);
            EXPECT_LE(sounds[0], 33);
        } else {
            EXPECT_EQ(sounds, c.sounds);
        }
    }
    // During the special an item is not taken and stays in play.
    p->m_bSpecial = 1;
    CGameObject* item = Make(5);
    item->m_nState = eState_Active;
    p->OnHit(5, item, 0);
    EXPECT_EQ(item->m_nState, eState_Active);
}

TEST_F(Player, DamagingHitFallsFifteenFramesThenReentersWithOneLifeLess) {
    app->m_nShotPower = 2;
    app->m_nGauge = 20;
    CPlayerBase* p = NewPlayer(200, 100);
    Frame();
    CGameObject* own = Attacker(2, 5, 0);
    p->OnHit(2, own, 0);  // the player's own bullets never hurt
    EXPECT_EQ(p->m_bFalling, 0);

    CGameObject* enemyShot = Attacker(2, 1, 1);
    p->OnHit(2, enemyShot, 0);
    EXPECT_EQ(Sounds(), (std::vector<int>{23}));
    EXPECT_EQ(p->m_bFalling, 1);
    EXPECT_EQ(p->m_bInvincible, 1);
    EXPECT_EQ(p->m_nInvincibleTime, 90);
    p->OnHit(2, enemyShot, 0);  // ignored while falling
    EXPECT_EQ(p->m_nInvincibleTime, 90);

    for (int f = 1; f <= 14; ++f) {
        Frame();
        EXPECT_EQ(p->m_nX, 200 - 32 * f);
        EXPECT_EQ(p->m_nY, 100 + 32 * f);
        EXPECT_EQ(p->m_nLife, 3);
    }
    Frame();
    EXPECT_EQ(p->m_nLife, 2);
    EXPECT_EQ(p->m_bFalling, 0);
    EXPECT_EQ(p->m_nX, -16);
    EXPECT_EQ(p->m_nY, 0);
    EXPECT_EQ(app->m_nShotPower, 0);
    EXPECT_EQ(app->m_nGauge, 50);
    EXPECT_EQ(app->m_bEntry, 1);
    EXPECT_EQ(app->m_nEntryPhase, 0);
    // The invincibility outlasts the fall by 75 frames.
    for (int f = 0; f < 74; ++f) Frame();
    EXPECT_EQ(p->m_bInvincible, 1);
    Frame();
    EXPECT_EQ(p->m_bInvincible, 0);
}

TEST_F(Player, StunsHoldTheControlsAndAHitDuringOneFallsWhenItEnds) {
    CPlayerBase* p = NewPlayer(100, 100);
    Frame();
    p->OnHit(15, Attacker(2, 0, 1), 0);  // power 0: a stun of no frames
    EXPECT_EQ(p->m_nStunTime, 0);
    p->OnHit(15, Attacker(2, -10, 1), 0);
    p->OnHit(15, Attacker(2, -4, 1), 0);  // replaces what is left
    EXPECT_EQ(p->m_nStunTime, 4);
    Hold(4);
    for (int f = 0; f < 4; ++f) Frame();
    EXPECT_EQ(p->m_nX, 100);
    Frame();
    EXPECT_EQ(p->m_nX, 109);

    p->OnHit(15, Attacker(2, -3, 1), 0);
    p->OnHit(15, Attacker(2, 1, 1), 0);  // damaging, during the stun
    EXPECT_EQ(p->m_bInvincible, 1);
    for (int f = 0; f < 3; ++f) Frame();
    EXPECT_EQ(p->m_nX, 109);  // still stunned: no fall yet
    EXPECT_EQ(p->m_nInvincibleTime, 87);
    Frame();
    EXPECT_EQ(p->m_nX, 109 - 32);
}

TEST_F(Player, IdleFramesRefillTheGaugeOnePointEveryThirty) {
    app->m_nGauge = 10;
    CPlayerBase* p = NewPlayer(100, 100);
    for (int f = 1; f < 60; ++f) Frame();
    EXPECT_EQ(app->m_nGauge, 10);
    Frame();
    EXPECT_EQ(app->m_nGauge, 11);
    EXPECT_EQ(p->m_nPoseIndex, 9);
    for (int f = 0; f < 30; ++f) Frame();
    EXPECT_EQ(app->m_nGauge, 12);
}

TEST_F(Player, SpecialAttackFlashSweepAndItsEnd) {
    app->m_nGauge = 60;
    CPlayerBase* p = NewPlayer(100, 100);
    Frame();
    Hold(7);
    Hold(5);  // shot and special in one frame: the shot goes, then no more
    Frame();  // frame 1 of the special
    Hold(7, false);
    EXPECT_EQ(p->m_bSpecial, 1);
    EXPECT_EQ(app->m_nGauge, 10);
    EXPECT_EQ(app->m_bWhiteFill, 1);
    ASSERT_EQ(Count(2), 1);
    const int shotId = Objects(2)[0]->m_nID;
    ASSERT_EQ(Count(3), 1);
    CGameObject* flash = Objects(3)[0];
    EXPECT_EQ(flash->m_nOffsetX, 32 / 2 - 80);
    EXPECT_EQ(flash->m_nOffsetY, 32 / 2 - 80);
    EXPECT_EQ(flash->m_nX, 100 + 32 / 2 - 80);
    for (int f = 2; f <= 7; ++f) Frame();
    EXPECT_EQ(Count(4), 0);
    Frame();  // frame 8: the sweep is made
    ASSERT_EQ(Count(4), 1);
    auto* sweep = static_cast<CObjectSPSotika*>(Objects(4)[0]);
    EXPECT_EQ(sweep->m_nX, -512);
    EXPECT_EQ(sweep->m_nY, 91);
    Sounds();
    Effects();
    Frame();  // frame 9: its first move
    EXPECT_EQ(sweep->m_nX, -480);
    EXPECT_EQ(Sounds(), (std::vector<int>{18}));
    EXPECT_EQ(Effects(), (std::vector<int>{7}));
    for (int f = 10; f <= 44; ++f) Frame();
    EXPECT_EQ(p->m_bSpecial, 1);
    for (CGameObject* b : Objects(2)) EXPECT_EQ(b->m_nID, shotId);  // no shot while the special runs
    Frame();  // frame 45: the 37th move takes it past the right edge
    EXPECT_EQ(p->m_bSpecial, 0);
    EXPECT_EQ(Count(4), 0);
}

TEST_F(Player, ASweepThatCannotBeMadeEndsTheSpecialAtOnce) {
    app->m_nGauge = 50;
    CPlayerBase* p = NewPlayer(100, 100);
    Frame();
    Hold(7);
    Frame();
    Release();
    for (int f = 2; f <= 7; ++f) Frame();
    app->m_lpObjectFactory = nullptr;
    Frame();
    app->m_lpObjectFactory = factory.get();
    EXPECT_EQ(p->m_bSpecial, 0);
    Hold(5);
    Frame();
    EXPECT_GE(Count(2), 1);  // the player can shoot again
}

TEST_F(Player, ButtonPresetsFollowTheKeyConfigUnlessAReplayRuns) {
    struct Case {
        int config, replay, shot, shield, special;
    } cases[] = {
        {0, 0, 5, 6, 7}, {1, 0, 7, 6, 5}, {2, 0, 6, 7, 5}, {3, 0, 5, 7, 6},
        {4, 0, 5, 6, 7}, {-1, 0, 5, 6, 7}, {2, 1, 5, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "config " << c.config << " replay " << c.replay);
        app->m_nKeyConfig = c.config;
        app->m_bReplay = c.replay;
        auto* p = Make<CPlayerBase>(0);
        EXPECT_EQ(std::vector<int>({p->m_nShotKey, p->m_nShieldKey, p->m_nSpecialKey}),
                  std::vector<int>({c.shot, c.shield, c.special}));
    }
    app->m_bReplay = 0;
    app->m_nKeyConfig = 0;
}

TEST_F(Player, StartVoiceOnTheThirtiethMove) {
    NewPlayer(100, 100);
    for (int f = 1; f < 30; ++f) Frame();
    EXPECT_EQ(Sounds(), std::vector<int>{});
    Frame();
    EXPECT_EQ(Sounds(), std::vector<int>{19});
    for (int f = 0; f < 40; ++f) Frame();
    EXPECT_EQ(Sounds(), std::vector<int>{});
}

// What one draw leaves at the player's centre, against the player's own
// picture drawn there at a known alpha.
TEST_F(Player, DrawnTranslucentWhileInvincibleNotAtAllBehindTheShieldWithGhostsInTheSpecial) {
    CPlayerBase* p = NewPlayer(100, 100);
    Frame();  // moved once, so drawn from now on
    auto centre = [&](int x, int y) { return plane.GetPixelARGB(x + 16, y + 16) & 0xFFFFFF; };
    auto reference = [&](int x, int y, int alpha) {
        plane.SetFillColor(0);
        plane.Clear();
        if (alpha >= 255) p->DrawNoAdvance(x, y, nullptr);
        else p->DrawBlendNoAdvance(x, y, alpha, nullptr);
        return centre(x, y);
    };
    struct Case {
        int invincibleFrames, alpha;
    } cases[] = {{0, 255}, {10, 235}, {63, 129}, {64, 128}, {90, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invincibleFrames);
        p->m_nInvincibleTime = c.invincibleFrames;
        Frame();
        const uint32_t drawn = centre(100, 100);
        EXPECT_EQ(drawn, reference(100, 100, c.alpha));
    }
    EXPECT_NE(reference(100, 100, 235), reference(100, 100, 255));
    EXPECT_NE(reference(100, 100, 128), reference(100, 100, 235));
    p->m_nInvincibleTime = 0;

    // Three draws at A (behind the raised shield: nothing), B and C, then one
    // in the special at D: the ghosts of A, B and C at alpha 64 and the player.
    const int xs[] = {20, 120, 220, 320};
    p->SetPos(xs[0], 300);
    p->m_bShield = 1;  // lowered again by the move, the button being up
    Frame();
    EXPECT_EQ(centre(xs[0], 300), 0u);
    for (int i : {1, 2}) {
        p->SetPos(xs[i], 300);
        Frame();
    }
    p->SetPos(xs[3], 300);
    p->m_bSpecial = 1;
    plane.SetFillColor(0);
    plane.Clear();
    DrawFrame();
    std::vector<uint32_t> got, want;
    for (int x : xs) got.push_back(centre(x, 300));
    for (int i = 0; i < 4; ++i) want.push_back(reference(xs[i], 300, i < 3 ? 64 : 255));
    EXPECT_EQ(got, want);
    p->m_bSpecial = 0;
}

TEST_F(Player, ASpecialWhoseFlashCannotBeMadeLogsAndGoesOn) {
    app->m_nGauge = 60;
    CPlayerBase* p = NewPlayer(100, 100);
    Frame();
    log.clear();
    Hold(7);
    app->m_lpObjectFactory = nullptr;
    Frame();
    app->m_lpObjectFactory = factory.get();
    Release();
    EXPECT_EQ(std::count(log.begin(), log.end(), "CPlayerBase::OnMoveで必殺技エフェクトが作れない"), 1);
    EXPECT_EQ(p->m_bSpecial, 1);
    EXPECT_EQ(app->m_nGauge, 10);
    EXPECT_EQ(Count(3), 0);
    for (int f = 2; f <= 8; ++f) Frame();
    EXPECT_EQ(Count(4), 1);  // the sweep still comes on the eighth frame
}

// A frame asking for a shield that cannot be made is not quiet: only level 0
// regenerates through it.
TEST_F(Player, AtLevelZeroBusyFramesStillRegenerate) {
    struct Case {
        int level, gauge;
    } cases[] = {{0, 11}, {1, 10}, {2, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->m_nLevel = c.level;
        app->m_nGauge = 10;
        CPlayerBase* p = NewPlayer(100, 100);
        Hold(6);
        app->m_lpObjectFactory = nullptr;
        for (int f = 0; f < 60; ++f) Frame();
        app->m_lpObjectFactory = factory.get();
        Release();
        EXPECT_EQ(p->m_lpShield, nullptr);
        EXPECT_EQ(p->m_bShield, 0);
        EXPECT_EQ(app->m_nGauge, c.gauge);
    }
    app->m_nLevel = 2;
}

TEST_F(Player, HitSquareIsSixteenPixelsAtTheCentre) {
    CPlayerBase* p = NewPlayer(100, 100);  // 32 x 32: square (108, 108)-(124, 124)
    auto hit = [&](int l, int t, int r, int b) {
        KitRect rc{l, t, r, b};
        return p->IsHit(&rc, 0);
    };
    EXPECT_TRUE(hit(123, 123, 130, 130));
    EXPECT_FALSE(hit(124, 110, 130, 112));  // touching only
    EXPECT_FALSE(hit(100, 100, 108, 108));
    EXPECT_TRUE(hit(100, 100, 109, 109));
    p->m_bHitEnable = 0;
    EXPECT_FALSE(hit(0, 0, 640, 480));
}

}  // namespace
