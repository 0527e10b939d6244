// The fire patterns: level scaling of speed and interval, the volley frames,
// the directions and number of objects each kind makes, their extras and the
// sound each volley plays.
#include <gtest/gtest.h>

#include <cmath>

#include "CObjectBeam.h"
#include "CObjectEnemy.h"
#include "ShotParam.h"
#include "support/StageObjectsFixture.h"

namespace {

// Level 2 and unknown levels change nothing. At level 3 the interval takes 3/4 twice, rounding up:
// 16 to 12 to 9. Level 0 halves a speed of 16 but leaves 8 and 5 alone, and its interval of 0
// comes out as 1.
TEST(ShotScaling, SpeedAndIntervalByLevel) {
    struct Case {
        int level, speed, interval, wantSpeed, wantInterval;
    } cases[] = {
        {0, 16, 16, 8, 32},  {1, 16, 16, 12, 20}, {2, 16, 16, 16, 16}, {3, 16, 16, 20, 9},
        {4, 16, 16, 20, 4},  {0, 8, 16, 8, 32},   {1, 8, 16, 8, 20},   {3, 4, 2, 5, 2},
        {4, 8, 1, 10, 1},    {0, 5, 0, 5, 1},     {7, 16, 16, 16, 16}, {-1, 16, 3, 16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " s " << c.speed << " d " << c.interval);
        int s = c.speed, d = c.interval;
        ScaleByLevel(c.level, &s, &d);
        EXPECT_EQ(s, c.wantSpeed);
        EXPECT_EQ(d, c.wantInterval);
    }
}

// The shooter is never run through a frame. The tests call FirePattern directly and then inspect
// the new objects before they have moved, so the values seen are those the pattern gave them.
class Fire : public StageObjectsTest {
protected:
    void SetUp() override {
        StageObjectsTest::SetUp();
        shooter = Make<CEnemyBase>(15);
        shooter->SetSprite(2);
        shooter->SetPos(300, 200);
    }
    // The default count of 0 is a multiple of any interval, so a volley is due at once. The place
    // of (310, 210) differs from the shooter's (300, 200) so that a mix-up of the two would show.
    ShotParam Param(int pattern, int count = 0, int interval = 16, int speed = 4) {
        ShotParam p;
        p.nX = 310;
        p.nY = 210;
        p.nPose = 3;
        p.nPattern = pattern;
        p.nPower = 2;
        p.nSpeed = speed;
        p.nLife = 30;
        p.nAngle = 200;
        p.nCount = count;
        p.nInterval = interval;
        return p;
    }
    // The objects the last call made, from the fired list.
    std::vector<CMoverBase*> Fired(int n) {
        std::vector<CMoverBase*> out;
        // n must not exceed what the list holds. FirePattern returns the number of objects made,
        // which can be larger than the part of them the list keeps.
        for (int i = 0; i < n; ++i) out.push_back(static_cast<CMoverBase*>(shooter->m_lpFired[i]));
        return out;
    }
    std::vector<int> Angles(int n) {
        std::vector<int> out;
        for (CMoverBase* m : Fired(n)) out.push_back(m->m_nAngle);
        return out;
    }
    // Counts in 0 .. 39 in which the pattern fired.
    std::vector<int> VolleyCounts(ShotParam p) {
        std::vector<int> out;
        for (int c = 0; c < 40; ++c) {
            // The record is a copy, so changing its count here leaves the caller's untouched.
            p.nCount = c;
            if (shooter->FirePattern(p) > 0) out.push_back(c);
        }
        ClearShots();
        return out;
    }
    // Everything but the shooter leaves.
    void ClearShots() {
        // Kill marks the objects, and DeleteDead removes them after the loop. Entries in the fired
        // list may then be gone, so Fired must wait for another volley.
        for (CManagedObject* m : CManagedObject::GetLiveSet())
            if (m != shooter && AsGameObject(m) != app->GetPlayer()) m->Kill();
        CManagedObject::DeleteDead();
    }

    CEnemyBase* shooter = nullptr;
};

TEST_F(Fire, VolleysOnlyOnMultiplesOfTheScaledInterval) {
    struct Case {
        int level, pattern, interval, minInterval;
        std::vector<int> counts;
    } cases[] = {
        {2, 1, 16, 0, {0, 16, 32}},
        {4, 1, 16, 0, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36}},
        {0, 1, 16, 0, {0, 32}},
        {3, 31, 8, 0, {0, 16, 32}},  // 8 -> 6 -> 5, floor 16
        {3, 36, 4, 8, {0, 8, 16, 24, 32}},
        {3, 36, 4, 2, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39}},
        {2, 36, 4, 99, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36}},  // the floor waits for level 3
    };
    // At level 3 an interval of 4 becomes 3 and stays 3 when scaled again. A floor of 8 therefore
    // decides the volley frames, while a floor of 2 lets the 3 through.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " pattern " << c.pattern);
        app->m_nLevel = c.level;
        ShotParam p = Param(c.pattern, 0, c.interval);
        p.nMinInterval = c.minInterval;
        EXPECT_EQ(VolleyCounts(p), c.counts);
    }
    // Negative multiples count too.
    app->m_nLevel = 2;
    // The test is for a remainder of 0, so a count below zero fires as well: -32 is a multiple of
    // 16, -31 is not.
    EXPECT_EQ(shooter->FirePattern(Param(1, -32)), 1);
    EXPECT_EQ(shooter->FirePattern(Param(1, -31)), 0);
}

TEST_F(Fire, SpreadsAndRingsByKind) {
    struct Case {
        int pattern, level, interval;
        std::vector<int> angles;
    } cases[] = {
        {1, 2, 16, {200}},
        {2, 2, 16, {200}},
        {3, 2, 16, {184, 200, 216}},
        {4, 2, 16, {168, 184, 200, 216, 232}},
        {5, 2, 16, {152, 168, 184, 200, 216, 232, 248}},
        {31, 2, 16, {0, 128, 256, 384}},
        {6, 2, 64, {0, 64, 128, 192, 256, 320, 384, 448}},
    };
    // Angles run in 512 units to a turn. Spreads step by 16 to both sides of the given 200, so
    // three shots are 184, 200 and 216. The four shots of 31 and the ring of 6 start from 0 and
    // disregard it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        app->m_nLevel = c.level;
        Effects();
        const int n = shooter->FirePattern(Param(c.pattern, 0, c.interval));
        EXPECT_EQ(Angles(n), c.angles);
        for (CMoverBase* m : Fired(n)) {
            EXPECT_EQ(m->m_nBaseX, 310);
            EXPECT_EQ(m->m_nBaseY, 210);
            EXPECT_EQ(m->m_nSide, 1);
            EXPECT_EQ(m->m_nDirection, 3);
            EXPECT_EQ(m->m_nStrength, c.pattern == 31 ? 10 : 5);
            EXPECT_EQ(m->m_Program.at(0)->nKind, 1);
            EXPECT_EQ(m->m_Program.at(0)->nDuration, 0);
        }
        // One sound belongs to the whole volley, even when it holds eight shots.
        EXPECT_EQ(Effects(), std::vector<int>{10});
    }
}

TEST_F(Fire, LevelThreeRingOfIntervalTwoIsThirtyTwoShots) {
    app->m_nLevel = 3;
    const int n = shooter->FirePattern(Param(6, 0, 2));
    ASSERT_EQ(n, 32);
    std::vector<int> want;
    for (int a = 0; a < 512; a += 16) want.push_back(a);
    EXPECT_EQ(Angles(n), want);
    // For this pattern the interval also decides how many shots the ring has, but the floor of 8
    // applies to the volley frames alone: the ring stays at 32 shots while the count has to reach
    // 8.
    EXPECT_EQ(shooter->FirePattern(Param(6, 4, 2)), 0);  // the floor of 8 holds back count 4
    EXPECT_EQ(shooter->FirePattern(Param(6, 8, 2)), 32);
}

TEST_F(Fire, RingInTwoHalvesLeavesTheDiagonalsEightFramesLater) {
    app->m_nLevel = 2;
    int n = shooter->FirePattern(Param(7, 0, 16, 2));
    // An interval of 16 means 16 directions 32 apart. Those with a % 128 == 64 are held back,
    // leaving 12 now and 4 for count 8.
    EXPECT_EQ(Angles(n), (std::vector<int>{0, 32, 96, 128, 160, 224, 256, 288, 352, 384, 416, 480}));
    EXPECT_EQ(Fired(n)[0]->m_nSpeed, 4);  // raised to the floor
    EXPECT_EQ(Effects(), std::vector<int>{10});
    n = shooter->FirePattern(Param(7, 8, 16));
    EXPECT_EQ(Angles(n), (std::vector<int>{64, 192, 320, 448}));
    EXPECT_EQ(Effects(), std::vector<int>{});  // the second half is silent
    EXPECT_EQ(shooter->FirePattern(Param(7, 4, 16)), 0);

    // Interval 8: both halves in one frame, all 32 directions 16 apart, the
    // diagonals last.
    n = shooter->FirePattern(Param(7, 0, 8));
    ASSERT_EQ(n, 32);
    std::vector<int> want;
    for (int a = 0; a < 512; a += 16)
        if (a % 128 != 64) want.push_back(a);
    want.insert(want.end(), {64, 192, 320, 448});
    EXPECT_EQ(Angles(n), want);
    // Interval 1 makes 256 shots; the list keeps the first of them.
    EXPECT_EQ(shooter->FirePattern(Param(7, 0, 1)), 256);
}

TEST_F(Fire, AimingTakesTheEnemysPositionTowardThePlayer) {
    // The player is left of and below the shooter, and y is turned round because it grows downward
    // on the screen: atan2(-200, -200) is -192 units. Measured from the shot's own place it would
    // be about -196, which tells the two apart.
    CPlayerBase* p = NewPlayer(100, 400);
    struct Case {
        int pattern;
        int aim;
        int want;
    } cases[] = {
        {1, 1, static_cast<int>(std::atan2(200 - 400, 100 - 300) * 256.0 / M_PI)},
        {1, 0x100, 200},  // only the low byte counts
        {31, 1, 0},       // ignores both the aim and the angle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aim);
        ShotParam sp = Param(c.pattern);
        sp.bAim = c.aim;
        ASSERT_GT(shooter->FirePattern(sp), 0);
        EXPECT_EQ(Fired(1)[0]->m_nAngle, c.want);
    }
    // Without a player the aim falls back to the angle.
    app->SetPlayer(nullptr);
    ShotParam sp = Param(1);
    sp.bAim = 1;
    shooter->FirePattern(sp);
    EXPECT_EQ(Fired(1)[0]->m_nAngle, 200);
    (void)p;
}

TEST_F(Fire, SingleShotKindsTheirMovementSoundAndExtras) {
    struct Case {
        int pattern;
        int kind, sound, speed, trail, turn, minSpeed, maxSpeed, aimDelay, duration, power, drawMode;
        bool hittable;
    } cases[] = {
        // speed 5 at level 2 unless a floor raises it
        {10, 1, 8, 5, 24, 16, 8, 24, 0, 0, 2, -1, true},
        {15, 5, 8, 5, 24, 4, 8, 24, 8, 0, 2, -1, true},
        {17, 7, 8, 5, 24, 8, 4, 8, 0, 0, 2, -1, true},
        {18, 7, 8, 5, 24, 4, 4, 32, 0, 0, 2, -1, true},
        {19, 5, 8, 5, 24, 4, 8, 24, 0, 0, 2, -1, true},
        {29, 1, 11, 5, 1, 16, 8, 24, 0, 0, -60, -1, true},
        {33, 5, 10, 5, 1, 16, 8, 24, 0, 0, 2, 1, true},
        {34, 9, 9, 5, 1, 16, 8, 24, 0, 0, 2, 1, false},
        {36, 1, 8, 8, 1, 16, 8, 24, 0, 0, 2, -1, true},
        {37, 5, Restarting(8), 8, 24, 4, 8, 24, 0, 8, 2, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // This empties the effect list so that the check at the end of the loop sees this
        // pattern's sound alone.
        Effects();
        ShotParam p = Param(c.pattern, 0, 16, 5);
        // A draw mode of -1 shows which patterns choose their own: 33 and 34 replace it with 1,
        // the others pass it on. In the same way 29 replaces the given power of 2 with -60.
        p.nDrawMode = -1;
        ASSERT_EQ(shooter->FirePattern(p), 1);
        CMoverBase* m = Fired(1)[0];
        const MoveStep& s = *m->m_Program.at(0);
        EXPECT_EQ(s.nKind, c.kind);
        EXPECT_EQ(s.nSpeed, c.speed);
        EXPECT_EQ(s.nPower, c.power);
        EXPECT_EQ(s.nDuration, c.duration);
        EXPECT_EQ(s.nDrawMode, c.drawMode);
        EXPECT_EQ(m->m_nTrailLength, c.trail);
        EXPECT_EQ(m->m_nTurnRate, c.turn);
        EXPECT_EQ(m->m_nMinSpeed, c.minSpeed);
        EXPECT_EQ(m->m_nMaxSpeed, c.maxSpeed);
        EXPECT_EQ(m->m_nAimDelay, c.aimDelay);
        EXPECT_EQ(m->m_bHitEnable, c.hittable ? 1 : 0);
        EXPECT_EQ(Effects(), std::vector<int>{c.sound});
    }
}

TEST_F(Fire, SpeedFloorRaisesASlowShotAtLevelZero) {
    app->m_nLevel = 0;
    ASSERT_EQ(shooter->FirePattern(Param(1, 0, 16, 5)), 1);
    // Level 0 does not slow a speed that is already below 8, so the 5 stays. Pattern 36 has its
    // own floor and lifts it to 8.
    EXPECT_EQ(Fired(1)[0]->m_nSpeed, 5);
    ASSERT_EQ(shooter->FirePattern(Param(36, 0, 16, 5)), 1);
    EXPECT_EQ(Fired(1)[0]->m_nSpeed, 8);
}

TEST_F(Fire, ChargedShotWaitsBelowTheEnemyThenFlies) {
    app->m_nLevel = 2;
    ASSERT_EQ(shooter->FirePattern(Param(8, 0, 16, 12)), 1);
    CMoverBase* m = Fired(1)[0];
    // The first step holds the shot at speed 0 for 9 frames, 24 pixels lower and with a power of
    // 1. The second takes the next pose, the full power of 2 and the speed of 12, and its duration
    // of 0 is the same as that of the single-step shots.
    ASSERT_EQ(m->m_Program.size(), 2u);
    const MoveStep& a = *m->m_Program[0];
    const MoveStep& b = *m->m_Program[1];
    EXPECT_EQ(std::vector<int>({a.nPose, a.nKind, a.nPower, a.nSpeed, a.nAngle, a.nDuration, a.nOffsetY}),
              std::vector<int>({3, 10, 1, 0, 200, 9, 24}));
    EXPECT_EQ(std::vector<int>({b.nPose, b.nKind, b.nPower, b.nSpeed, b.nAngle, b.nDuration, b.nOffsetY}),
              std::vector<int>({4, 3, 2, 12, 200, 0, 24}));
    EXPECT_EQ(Effects(), std::vector<int>{8});
}

TEST_F(Fire, BeamsCarryTheirMarkAndBeamPlaces) {
    struct Case {
        int pattern, sound;
    } cases[] = {{9, 2}, {35, Restarting(12)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ShotParam p = Param(c.pattern);
        // For beams nX and nY are offsets from the shooter, not a place on the screen, so small
        // numbers are used here.
        p.nX = 12;
        p.nY = 34;
        p.nBeamX = 56;
        p.nBeamY = 78;
        p.nPose = 5;
        ASSERT_EQ(shooter->FirePattern(p), 1);
        // The mark takes the given pose and the beam the one after it, 5 and 6. The life of 30
        // becomes the time the beam stays on.
        auto* beam = static_cast<CObjectBeam*>(shooter->m_lpFired[0]);
        EXPECT_EQ(beam->m_nObjectType, 21);
        EXPECT_EQ(beam->GetParent(), shooter);
        EXPECT_EQ(beam->m_nSpriteLoader, 2);
        EXPECT_EQ(std::vector<int>({beam->m_nOffsetX, beam->m_nOffsetY, beam->m_nMarkPose, beam->m_nBeamPose,
                                    beam->m_nMarkX, beam->m_nMarkY, beam->m_nBeamX, beam->m_nBeamY,
                                    beam->m_nOnTime, beam->m_nState}),
                  std::vector<int>({12, 34, 5, 6, 12, 34, 56, 78, 30, eState_Start}));
        EXPECT_EQ(Effects(), std::vector<int>{c.sound});
    }
}

TEST_F(Fire, ChildEnemiesAndTheRainOfLobs) {
    app->m_nLevel = 2;
    ShotParam p = Param(32, 0, 16, 2);
    p.nDrawMode = -1;
    ASSERT_EQ(shooter->FirePattern(p), 1);
    // The fired list holds enemies here instead of shots, so the entry is cast directly and not
    // read through Fired.
    auto* homer = static_cast<CEnemyBase*>(shooter->m_lpFired[0]);
    EXPECT_EQ(homer->m_nObjectType, 15);
    EXPECT_EQ(homer->GetParent(), shooter);
    EXPECT_EQ(homer->m_nType, 5);
    EXPECT_EQ(homer->m_nSpeed, 4);  // the floor
    EXPECT_EQ(homer->m_nDrawMode, 1);
    EXPECT_EQ(homer->m_nLife, 30);

    p = Param(38);
    ASSERT_EQ(shooter->FirePattern(p), 1);
    auto* straight = static_cast<CEnemyBase*>(shooter->m_lpFired[0]);
    EXPECT_EQ(straight->m_nType, 1);
    EXPECT_EQ(straight->m_nStrength, 5);
    EXPECT_EQ(straight->m_nAngle, 200);

    // The list was not read between the two calls, so it holds one 10 for each child.
    EXPECT_EQ(Effects(), (std::vector<int>{10, 10}));

    app->m_bWhiteFill = 0;
    // With an interval of 1 each count fires, but the white fill comes just on multiples of 30:
    // counts 0 and 30 set it, 16 does not.
    for (int count : {0, 16, 30}) {
        p = Param(30, count, 1);
        ASSERT_EQ(shooter->FirePattern(p), 1);
        auto* lob = Fired(1)[0];
        EXPECT_EQ(lob->m_nGravity, 0x8000);
        // The place varies over a width of 640 from the given x, so the test can hold it to a
        // range but not to one value.
        EXPECT_GE(lob->m_nBaseX, 310);
        EXPECT_LT(lob->m_nBaseX, 310 + 640);
        EXPECT_EQ(lob->m_Program.at(0)->nKind, 9);
        EXPECT_EQ(app->m_bWhiteFill, count % 30 == 0 ? 1 : 0);
        // The flag is cleared by hand so that the next count shows its own effect.
        app->m_bWhiteFill = 0;
    }
    EXPECT_EQ(Effects(), (std::vector<int>{7, 7, 7}));
}

TEST_F(Fire, KindsWithoutAPatternMakeNothingAndStaySilent) {
    // The list mixes gaps between the known patterns with values beyond both ends, since a number
    // without a pattern has to return 0 and leave no object behind.
    for (int kind : {-1, 0, 11, 12, 13, 14, 16, 20, 25, 28, 39, 1000}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(shooter->FirePattern(Param(kind)), 0);
    }
    EXPECT_EQ(Count(2), 0);
    EXPECT_EQ(Effects(), std::vector<int>{});
    // Fire passes its fourteen values on as a record without beam offsets.
    EXPECT_EQ(shooter->Fire(310, 210, 3, 3, 2, 4, 30, 200, 0, 0, 0, 16, 0, 8), 3);
    EXPECT_EQ(Angles(3), (std::vector<int>{184, 200, 216}));
}

}  // namespace
