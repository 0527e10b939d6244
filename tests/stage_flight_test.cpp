// A stage flown with the keyboard, end to end: the player flies in, moves,
// shoots, raises its shield and fires the special attack while the head-up
// display follows; once on small test sprite sets, once on the game's data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CErrorLog.h"
#include "CGameObject.h"
#include "CMyMenu.h"
#include "CObjectShield.h"
#include "CPlayerBase.h"
#include "CSceneShooting.h"
#include "TargetList.h"
#include "support/GameHarness.h"
#include "support/StageRunFixture.h"
#include "support/StageData.h"

namespace {

CPlayerBase* Player() { return g_app ? g_app->GetPlayer() : nullptr; }

std::vector<CGameObject*> ObjectsOf(int type) {
    std::vector<CGameObject*> out;
    for (CManagedObject* m : CManagedObject::GetLiveSet()) {
        CGameObject* o = AsGameObject(m);
        if (o->m_nObjectType == type && o->m_nState != eState_Destroy) out.push_back(o);
    }
    return out;
}

class StageFlight : public StageRunTest {
protected:
    StageFlight() : StageRunTest("flight") {}
};

TEST_F(StageFlight, MoveShootShieldAndSpecialWithTheKeyboard) {
    test::WriteStageData();
    std::vector<int> moveSteps, shieldSteps, shotFrames;
    int lastShotId = 0, shieldVisible = -1, gaugeBefore = 0, gaugeAfter = 0;
    bool bulletsRight = true, whiteFrame = false, flashMade = false, sweepMade = false, sweepSeen = false;
    int specialBefore = -1, specialAfter = -1, gaugeColumnsOk = -1, lastX = 0;
    test::RunOptions o;
    o.maxFrames = 170;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 1) return test::StartNewGame(0);
        CPlayerBase* p = Player();
        ASSERT_NE(p, nullptr);
        // 45-49: right arrow, 9 pixels a frame.
        b.SetKey(test::kRight, (f >= 45 && f < 50) || (f >= 92 && f < 97));
        if (f >= 46 && f <= 50) moveSteps.push_back(p->m_nX - lastX);
        // 60-89: Z held: a shot every ninth frame from (x + 32, y + 16).
        b.SetKey(test::kZ, f >= 60 && f < 90);
        if (f >= 61 && f <= 90) {
            for (CGameObject* bullet : ObjectsOf(2)) {
                // The fly-in streaks are player-side bullets too.
                if (bullet->m_nID <= lastShotId || bullet->m_nSpriteLoader == 2) continue;
                lastShotId = bullet->m_nID;
                shotFrames.push_back(static_cast<int>(f - 1));
                bulletsRight &= bullet->m_nX == p->m_nX + 32 && bullet->m_nY == p->m_nY + 16;
            }
        }
        // 90-99: X held: the shield, 3 pixels a frame, the gauge draining.
        b.SetKey(test::kX, f >= 90 && f < 100);
        if (f == 90) gaugeBefore = g_app->m_nGauge;
        if (f >= 94 && f <= 97) shieldSteps.push_back(p->m_nX - lastX);
        if (f == 99) {
            shieldVisible = p->m_lpShield && p->m_lpShield->m_bVisible && p->m_lpShield->m_nState == eState_Active;
            gaugeAfter = g_app->m_nGauge;
        }
        // 110: C: the special attack.
        if (f == 109) g_app->m_nGauge = 80;
        b.SetKey(test::kC, f == 110);
        if (f == 111) flashMade = ObjectsOf(3).size() == 1;
        // The flash asks for one white frame: the next one drawn, 111.
        if (f == 112)
            whiteFrame = b.PixelAt(0, 0) == 0xFFFFFF && b.PixelAt(320, 240) == 0xFFFFFF && b.PixelAt(639, 479) == 0xFFFFFF;
        if (f == 113) {
            // The special took 50: 30 columns of sprite 12.
            int ok = 1;
            for (int i = 0; i < 100; ++i)
                ok &= test::PoseAt(b.PixelAt(402 + 2 * i, 456)) == (i < 30 ? 12 : -1);
            gaugeColumnsOk = ok;
        }
        if (f == 118) sweepMade = !ObjectsOf(4).empty();
        if (f > 118 && f < 150)
            for (int x = 0; x < 640 && !sweepSeen; ++x) sweepSeen = b.PixelAt(x, 120) == test::AsShown(test::kSweepColour);
        if (f == 154) specialBefore = p->m_bSpecial;
        if (f == 155) specialAfter = p->m_bSpecial;
        lastX = p->m_nX;
    };
    test::RunGame(o);

    EXPECT_EQ(moveSteps, (std::vector<int>{9, 9, 9, 9, 9}));
    ASSERT_GE(shotFrames.size(), 3u);
    EXPECT_EQ(shotFrames[0], 60);
    EXPECT_EQ(shotFrames[1], 69);
    EXPECT_EQ(shotFrames[2], 78);
    EXPECT_TRUE(bulletsRight);
    EXPECT_EQ(shieldSteps, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(shieldVisible, 1);
    EXPECT_LT(gaugeAfter, gaugeBefore);
    EXPECT_TRUE(whiteFrame);
    EXPECT_TRUE(flashMade);
    EXPECT_EQ(gaugeColumnsOk, 1);
    EXPECT_TRUE(sweepMade);  // in the special's 8th frame, 117
    EXPECT_TRUE(sweepSeen);
    EXPECT_EQ(specialBefore, 1);  // the sweep's 37th move is in frame 154
    EXPECT_EQ(specialAfter, 0);
}

TEST_F(StageFlight, OnTheGamesDataLoadsEverythingAndLeavesAPictureOfTheDisplay) {
    if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
    test::RunOptions o;
    o.maxFrames = 160;
    bool drewHud = false;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 1) return test::StartNewGame(0);
        if (f == 60) {
            g_app->m_nScore = 1234560;
            g_app->m_nTimeBonus = 45678;
            g_app->m_nGauge = 73;
        }
        b.SetKey(test::kZ, f >= 50);
        b.SetKey(test::kUp, f >= 60 && f < 70);
        b.SetKey(test::kC, f == 75);  // the sweep crosses the screen from frame 84
        b.SetKey(test::kX, f >= 130 && f < 140);
        if (f == 72) {
            // Something other than the background stands at the digits and the gauge.
            drewHud = b.PixelAt(0, 0) != b.PixelAt(130, 20) || b.PixelAt(0, 0) != b.PixelAt(420, 458);
            b.SaveLastFrame(std::string(TOLV_BINARY_DIR) + "/stage_hud.bmp");
        }
        if (f == 100) b.SaveLastFrame(std::string(TOLV_BINARY_DIR) + "/stage_special.bmp");
    };
    test::RunGame(o);
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("CSceneShoot"), std::string::npos) << line;
        EXPECT_EQ(line.find("CDrawable"), std::string::npos) << line;
    }
    EXPECT_TRUE(drewHud);
}

}  // namespace
