// The player's bullet hit rule, the shield and its drain, the flash and the
// special-attack sweep with its strikes and scores.
#include <gtest/gtest.h>

#include "CObjectFlash.h"
#include "CObjectSPSotika.h"
#include "CObjectShield.h"
#include "support/StageObjectsFixture.h"

namespace {

class Weapons : public StageObjectsTest {
protected:
    // An active object of a type that stays where it is put.
    CGameObject* Still(int type, int x, int y, int side) {
        auto* m = Make<CMoverBase>(type);
        m->SetSide(side);
        m->SetPos(x, y);
        // Life enough that the enemies outlast every strike here.
        m->AddMoveStep(NewMoveStep(0, 0, 1, 0, 1000, 0, 0, 0, 255, 0, 0, 0));
        m->m_bCollide = 0;
        m->m_nState = eState_Start;
        return m;
    }
};

TEST_F(Weapons, BulletIsUsedUpOnlyByTheOtherSide) {
    struct Case {
        const char* what;
        int attackerType, attackerSide, bulletSide;
        bool cancel;
        int strength;
        bool destroyed;
    } cases[] = {
        {"bullet of its own side", 2, 0, 0, true, 99, false},
        {"other side without cancelling", 2, 1, 0, false, 99, false},
        {"cancelling and stronger", 2, 1, 0, true, 11, true},
        {"cancelling, equal strength", 2, 1, 0, true, 10, false},
        {"sweep on an enemy bullet", 4, 0, 1, false, 10, true},
        {"sweep on a player bullet", 4, 0, 0, false, 10, false},
        {"enemy on a player bullet", 15, 1, 0, false, 10, true},
        {"boss on a player bullet", 20, 1, 0, false, 10, true},
        {"enemy on an enemy bullet", 15, 1, 1, false, 10, false},
        {"player on an enemy bullet", 0, 0, 1, false, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* bullet = Make<CMoverBase>(2);
        bullet->SetSide(c.bulletSide);
        bullet->m_nState = eState_Active;
        auto* attacker = Make<CMoverBase>(c.attackerType);
        attacker->SetSide(c.attackerSide);
        attacker->m_bCancel = c.cancel ? 1 : 0;
        attacker->m_nStrength = c.strength;
        bullet->OnHit(c.attackerType, attacker, 0);
        EXPECT_EQ(bullet->m_nState == eState_Destroy, c.destroyed);
    }
    auto* bullet = Make<CMoverBase>(2);
    bullet->m_nState = eState_Active;
    bullet->OnHit(15, nullptr, 0);
    EXPECT_EQ(bullet->m_nState, eState_Active);
}

TEST_F(Weapons, ShieldAtNoMeasuredFrameRateDrainsEveryFrameAndSleepsWhenEmpty) {
    // The shield moves in the frame it is raised only when it lies above the
    // player; from then on it takes one point a frame.
    struct Case {
        bool above;
        std::vector<int> gauge;
    } cases[] = {{true, {2, 1, 0, 0}}, {false, {3, 2, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above ? "above" : "below");
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        Release();
        app->m_nGauge = 3;
        CPlayerBase* p = NewPlayerWithShieldAbove(100, 100, c.above);
        Frame();
        Hold(6);
        Frame();
        ASSERT_NE(p->m_lpShield, nullptr);
        CObjectShield* shield = p->m_lpShield;
        EXPECT_EQ(VisitedBefore(p, shield), c.above);
        EXPECT_EQ(shield->m_nLayer, 4);
        EXPECT_EQ(shield->m_nX, 100 - 8);
        std::vector<int> gauge;
        for (int f = 0; f < 4; ++f) {
            gauge.push_back(app->m_nGauge);
            Frame();
        }
        EXPECT_EQ(gauge, c.gauge);
        EXPECT_EQ(app->m_nGauge, 0);
        EXPECT_EQ(shield->m_nState, eState_Sleep);
        EXPECT_EQ(shield->m_bVisible, 0);
        EXPECT_EQ(p->m_bShield, 0);
        Frame();
        EXPECT_EQ(p->m_bShield, 0);  // an empty gauge raises nothing
    }
}

TEST_F(Weapons, OnePointLeftGoesOnTheShieldsNextMoveAndThePlayerLowersItAfter) {
    for (bool above : {true, false}) {
        SCOPED_TRACE(above ? "above" : "below");
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        Release();
        app->m_nGauge = 1;
        CPlayerBase* p = NewPlayerWithShieldAbove(100, 100, above);
        Frame();
        Hold(6);
        Frame();  // raised; its drain clock stands at 0
        CObjectShield* shield = p->m_lpShield;
        ASSERT_NE(shield, nullptr);
        ASSERT_EQ(VisitedBefore(p, shield), above);
        // Below the player it has not moved yet in this frame.
        EXPECT_EQ(app->m_nGauge, above ? 0 : 1);
        if (!above) Frame();
        EXPECT_EQ(app->m_nGauge, 0);
        EXPECT_EQ(shield->m_nState, eState_Sleep);
        Frame();
        EXPECT_EQ(p->m_bShield, 0);
    }
}

TEST_F(Weapons, ShieldWithoutItsPlayerLogsAndStaysPut) {
    auto* shield = static_cast<CObjectShield*>(Make(1));
    shield->SetPos(5, 6);
    shield->m_nState = eState_Start;
    app->m_nGauge = 40;
    Frame();
    EXPECT_EQ(shield->m_nX, 5);
    EXPECT_EQ(app->m_nGauge, 40);
    EXPECT_EQ(log, (std::vector<std::string>{"CObjectShield::OnMoveでオーナーが見つからない"}));
}

TEST_F(Weapons, FlashFadesInFifteenDrawsAndWhitensOneFrame) {
    CGameObject* owner = Still(2, 200, 100, 0);
    app->m_bWhiteFill = 0;
    auto* flash = static_cast<CObjectFlash*>(Make(3));
    EXPECT_EQ(app->m_bWhiteFill, 1);
    flash->SetParent(owner);
    flash->SetOffset(-10, -20);
    flash->SetPos(200, 100);
    flash->m_nState = eState_Start;
    std::vector<int> alphas;
    std::vector<int> drawn;
    for (int f = 1; f <= 17; ++f) {
        Frame();
        if (flash && Count(3) == 1) {
            alphas.push_back(flash->m_nAlpha);
            EXPECT_EQ(flash->m_nX, 190);
        }
        if (plane.GetPixelARGB(190, 80) & 0xFFFFFF) drawn.push_back(f);
        if (Count(3) == 0) flash = nullptr;
    }
    std::vector<int> want;
    for (int a = 239; a >= 15; a -= 16) want.push_back(a);
    EXPECT_EQ(alphas, want);
    EXPECT_EQ(drawn.size(), 15u);
    EXPECT_EQ(drawn.front(), 2);
}

TEST_F(Weapons, SweepStrikesEverythingInItsFirstFourMovesThenOnlyWhatItCovers) {
    CPlayerBase* p = NewPlayer(100, 300);
    Frame();
    CGameObject* enemy = Still(15, 600, 400, 1);
    // One part, as a stand-in for a boss: the real ones have several.
    CGameObject* boss = Still(15, 600, 20, 1);
    boss->m_nObjectType = 16;
    Still(2, 500, 400, 1);
    CGameObject* ownShot = Still(2, 500, 20, 0);
    Frame();
    app->m_nAddScore = 0;

    auto* sweep = static_cast<CObjectSPSotika*>(Make(4));
    sweep->SetParent(p);
    sweep->SetPos(-512, 91);
    sweep->m_nState = eState_Start;
    std::vector<int> scores;
    for (int move = 1; move <= 6; ++move) {
        Frame();
        EXPECT_EQ(sweep->m_nX, -512 + 32 * move);
        EXPECT_EQ(p->m_bSpecial, 1);
        scores.push_back(app->m_nAddScore);
        app->m_nAddScore = 0;
    }
    // Move 1: the enemy 200, the boss 100, each bullet 100; the enemy-side
    // bullet is used up. Moves 2 to 4: the player's bullet again; the listed
    // enemies are not struck again. Then nothing is covered.
    EXPECT_EQ(scores, (std::vector<int>{500, 100, 100, 100, 0, 0}));
    ASSERT_EQ(Objects(2), (std::vector<CGameObject*>{ownShot}));
    std::vector<CGameObject*> struck = sweep->m_StruckList;
    std::sort(struck.begin(), struck.end(), [](CGameObject* a, CGameObject* b) { return a->m_nID < b->m_nID; });
    EXPECT_EQ(struck, (std::vector<CGameObject*>{enemy, boss}));

    // Move 30 empties the list: an enemy it covers then is struck again.
    for (int move = 7; move <= 28; ++move) Frame();
    enemy->SetSprite(5);  // one pixel, so that the sweep can cover it
    enemy->SetDirection(0);
    enemy->SetPos(-512 + 32 * 30 + 12, 100);
    app->m_nAddScore = 0;
    Frame();  // move 29: still listed
    EXPECT_EQ(app->m_nAddScore, 0);
    Frame();  // move 30
    EXPECT_EQ(app->m_nAddScore, 200);
    EXPECT_EQ(sweep->m_nListClear, 30);

    for (int move = 31; move <= 36; ++move) Frame();
    EXPECT_EQ(sweep->m_nX, 640);
    EXPECT_EQ(p->m_bSpecial, 1);
    Frame();  // move 37
    EXPECT_EQ(p->m_bSpecial, 0);
    EXPECT_EQ(Count(4), 0);
}

TEST_F(Weapons, SweepWithoutItsPlayerLogsAndEnds) {
    auto* sweep = Make(4);
    sweep->SetPos(-512, 91);
    sweep->m_nState = eState_Start;
    Frame();
    EXPECT_EQ(sweep->m_nState, eState_Destroy);
    EXPECT_EQ(log, (std::vector<std::string>{"CObjectSPSotika::OnMoveでオーナーが見つからない"}));
}

}  // namespace
