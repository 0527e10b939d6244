// Movement programs, the sixteen movement kinds, homing and the off-screen rules.
#include <algorithm>
#include <cmath>

#include "CObjectEnemy.h"
#include "CPlayerBase.h"
#include "CosTable.h"
#include "support/ObjectsFixture.h"

namespace {

using Motion = ObjectsTest;

// Runs n frames of the move step.
void Frames(int n) {
    // The passes of one move step in their order, without drawing. A mover that MoveObjects sets
    // to eState_Destroy still exists when this frame ends and is deleted in the next, so its
    // pointer must not be used after that.
    for (int i = 0; i < n; ++i) {
        CGameObject::WakeNewObjects();
        CGameObject::UpdateObjectStates();
        CGameObject::MoveObjects();
        CManagedObject::DeleteDead();
    }
}

// The passes are called one by one, without DeleteDead, so that the mover can still be read once
// its program has ended.
TEST_F(Motion, EmptyProgramEndsOnTheFirstFrameUnmoved) {
    auto* m = Make<CMoverBase>(2);
    m->SetPos(100, 100);
    m->m_nState = eState_Start;
    CGameObject::UpdateObjectStates();
    CGameObject::MoveObjects();
    EXPECT_EQ(m->m_nState, eState_Destroy);
    EXPECT_EQ(m->m_nX, 100);
}

TEST_F(Motion, StepOfDurationEightMovesEightTimes) {
    CMoverBase* m = Mover(100, 100, 1, 1, 0, 8);
    // Starts the mover. RunMoveProgram is then called directly, so one call is one frame of the
    // program and nothing gets deleted. The ninth call finds the step used up and ends the program
    // without moving.
    CGameObject::UpdateObjectStates();
    for (int f = 1; f <= 8; ++f) {
        m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nX, 100 + f);
        EXPECT_NE(m->m_nState, eState_Destroy);
    }
    m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nState, eState_Destroy);
    EXPECT_EQ(m->m_nX, 108);
}

TEST_F(Motion, StepOfDurationZeroRunsUntilOffScreen) {
    CMoverBase* m = Mover(600, 100, 1, 8, 0, 0);
    int frames = 0;
    int id = m->m_nID;
    // Asks the id map and not the mover, which is deleted during the loop. The limit of 100 ends
    // the loop if the mover never leaves.
    while (ObjectIdMap.count(id) && frames < 100) {
        Frames(1);
        ++frames;
    }
    // Out once x > 640 (after 6 moves), deleted in the move step after.
    EXPECT_EQ(frames, 7);
}

// The second step's angle of -1 leaves the direction at 128, and its alpha of 17 does not reach
// m_nAlpha. A positive m_nVY points up the screen: the first step takes y from 100 to 98, the
// second to 96.
TEST_F(Motion, NegativeAngleKeepsTheDirectionAndAlphaIsNotApplied) {
    CMoverBase* m = Mover(100, 100, 1, 2, 128, 1);
    m->AddMoveStep(NewMoveStep(0, 1, 1, 2, 0, -1, 0, 0, 17, 0, 0, 0));
    CGameObject::UpdateObjectStates();
    m->RunMoveProgram(m->m_nType);
    m->RunMoveProgram(m->m_nType);  // second step
    EXPECT_EQ(m->m_nStepNow, 1);
    EXPECT_EQ(m->m_nAngle, 128);
    EXPECT_EQ(m->m_nVX, CosTable[128]);
    EXPECT_EQ(m->m_nVY, 65536);
    EXPECT_EQ(m->m_nAlpha, 255);
    EXPECT_EQ(m->m_nY, 96);
}

// A null entry differs from the end of the list. Running past the last entry destroys the mover,
// while this costs one frame without movement and then resumes the old step, although its duration
// of 1 is used up.
TEST_F(Motion, EmptyEntryKeepsThePreviousStep) {
    CMoverBase* m = Mover(100, 100, 1, 3, 0, 1);
    m->AddMoveStep(nullptr);
    CGameObject::UpdateObjectStates();
    m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nX, 103);
    m->RunMoveProgram(m->m_nType);  // reaches the empty entry: that frame ends
    EXPECT_EQ(m->m_nX, 103);
    m->RunMoveProgram(m->m_nType);  // the old step goes on
    EXPECT_EQ(m->m_nX, 106);
}

// Turning from 0 to 256 shifts the base one width to the left, 200 - 16 = 184. The third step has
// the same angle and shifts nothing. Turning to 128 shifts it one height up, 200 - 8 = 192.
TEST_F(Motion, KindThreeShiftsTheBaseOncePerDirectionChange) {
    auto* m = Make<CMoverBase>(2);
    m->m_nWidth = 16;
    m->m_nHeight = 8;
    m->SetPos(200, 200);
    m->AddMoveStep(NewMoveStep(0, 3, 0, 0, 0, 0, 0, 0, 255, 1, 0, 0));
    m->AddMoveStep(NewMoveStep(0, 3, 0, 0, 0, 256, 0, 0, 255, 1, 0, 0));
    m->AddMoveStep(NewMoveStep(0, 3, 0, 0, 0, 256, 0, 0, 255, 1, 0, 0));
    m->AddMoveStep(NewMoveStep(0, 3, 0, 0, 0, 128, 0, 0, 255, 1, 0, 0));
    m->m_nState = eState_Start;
    CGameObject::UpdateObjectStates();
    int expectX[] = {200, 184, 184, 184};
    int expectY[] = {200, 200, 200, 192};
    for (int i = 0; i < 4; ++i) {
        m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nX, expectX[i]) << i;
        EXPECT_EQ(m->m_nY, expectY[i]) << i;
    }
}

TEST_F(Motion, KindEightTurnRateSignFollowsTheStepsDirection) {
    for (auto [angle, rate] : {std::pair{384, -16}, std::pair{128, 16}}) {
        CMoverBase* m = Mover(100, 100, 8, 2, angle, 0);
        CGameObject::UpdateObjectStates();
        m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nTurnRate, rate) << angle;
        // m_nAngle counts from 0 and not from the step's angle: one call makes it 16, or 512 - 16
        // = 496 for the negative rate.
        EXPECT_EQ(m->m_nAngle, (512 + rate) % 512);
        m->m_nState = eState_Destroy;
    }
}

TEST_F(Motion, KindOneDirections) {
    // A full turn is 512, with 0 to the right, 128 up, 256 left and 384 down. Screen y grows
    // downward, hence -4 for angle 128.
    struct Case { int angle, speed, dx1, dy1, dx2, dy2; };
    // Per-frame displacement on frames 1 and 2.
    for (Case c : {Case{0, 4, 4, 0, 4, 0}, {128, 4, 0, -4, 0, -4}, {256, 4, -4, 0, -4, 0}, {384, 4, 0, 4, 0, 4},
                   // 46340 a step: the first whole pixel comes on the second frame
                   {64, 1, 0, 0, 1, -1}}) {
        CMoverBase* m = Mover(300, 200, 1, c.speed, c.angle, 0);
        CGameObject::UpdateObjectStates();
        m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nX - 300, c.dx1) << c.angle;
        EXPECT_EQ(m->m_nY - 200, c.dy1) << c.angle;
        m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nX - 300, c.dx1 + c.dx2) << c.angle;
        EXPECT_EQ(m->m_nY - 200, c.dy1 + c.dy2) << c.angle;
        m->m_nState = eState_Destroy;
    }
    CMoverBase* diag = Mover(100, 300, 1, 1, 64, 0);
    CGameObject::UpdateObjectStates();
    // The fraction is carried from frame to frame. As 46340 is less than 65536, a mover that
    // dropped it would stay at x 100.
    for (int i = 0; i < 100; ++i) diag->RunMoveProgram(diag->m_nType);
    EXPECT_EQ(diag->m_nX, 170);  // 100 * 46340 / 65536 = 70.7
    EXPECT_EQ(diag->m_nY, 230);
}

TEST_F(Motion, TrailPointsPerFrame) {
    struct Case { int speed, length, frames, count; };
    // Speed 8 leaves two points a frame, so 12 frames just fill the length of 24. Speed 3 ends
    // before unit 5 and leaves one. Speed 0 still leaves one, a negative speed none.
    for (Case c : {Case{8, 24, 11, 22}, {8, 24, 12, 24}, {0, 5, 4, 4}, {0, 5, 5, 5}, {3, 10, 4, 4}, {-1, 5, 3, 0}}) {
        CMoverBase* m = Mover(300, 200, 1, c.speed, 0, 0);
        m->m_nTrailLength = c.length;
        CGameObject::UpdateObjectStates();
        for (int i = 0; i < c.frames; ++i) m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nTrailCount, c.count) << c.speed << " " << c.frames;
        m->m_nState = eState_Destroy;
    }
    // Speed 8: points at units 1 and 5, newest first.
    CMoverBase* m = Mover(300, 200, 1, 8, 0, 0);
    m->m_nTrailLength = 24;
    CGameObject::UpdateObjectStates();
    m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_anTrailX[0], 305);
    EXPECT_EQ(m->m_anTrailX[1], 301);
    EXPECT_EQ(m->m_anTrailX[2], CMoverBase::kEmptyTrail);
    // Speed 0 pushes the unchanged place.
    CMoverBase* still = Mover(50, 60, 1, 0, 0, 0);
    still->m_nTrailLength = 5;
    CGameObject::UpdateObjectStates();
    still->RunMoveProgram(still->m_nType);
    EXPECT_EQ(still->m_anTrailX[0], 50);
    EXPECT_EQ(still->m_anTrailY[0], 60);
}

TEST_F(Motion, TrailLengthIsKeptWithinTheArrays) {
    CMoverBase* m = Mover(300, 200, 1, 8, 0, 0);
    // The setter clamps the length. A larger value written into the field is limited again while
    // the trail is filled, where 300 frames offer up to 600 points.
    m->SetTrailLength(5000);
    EXPECT_EQ(m->m_nTrailLength, CMoverBase::kMaxTrailLength);
    m->m_nTrailLength = 5000;  // written straight in: still safe
    CGameObject::UpdateObjectStates();
    for (int i = 0; i < 300; ++i) m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nTrailCount, CMoverBase::kMaxTrailLength);
}

TEST_F(Motion, KindFourBouncesOffTopAndBottom) {
    CMoverBase* m = Mover(300, 3, 4, 6, 128, 0);  // upward
    m->m_nHeight = 10;
    CGameObject::UpdateObjectStates();
    // The top puts y back to 0 and reverses m_nVY, so the next frame goes down by the full speed
    // to 6.
    m->RunMoveProgram(m->m_nType);  // y would be -3
    EXPECT_EQ(m->m_nY, 0);
    EXPECT_EQ(m->m_nVY, -65536);
    m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nY, 6);
    // The move works from the base, so the base is set and not m_nY. 466 + 6 = 472 puts the lower
    // edge at 482, past 480, and y is set back to 480 - 10 = 470.
    m->m_nBaseY = 466;
    m->RunMoveProgram(m->m_nType);  // 472 + 10 >= 480
    EXPECT_EQ(m->m_nY, 470);
    EXPECT_EQ(m->m_nVY, 65536);
}

TEST_F(Motion, KindNineGravityHalfUnit) {
    CMoverBase* m = Mover(300, 100, 9, 0, 0, 0);
    // 0x8000 is half of 65536, so the fall grows by half a pixel a frame and m_nFallSpeed holds
    // the whole part. The six values add up to 9, which takes y from 100 to 109.
    m->m_nGravity = 0x8000;
    CGameObject::UpdateObjectStates();
    std::vector<int> fall;
    for (int i = 0; i < 6; ++i) {
        m->RunMoveProgram(m->m_nType);
        fall.push_back(m->m_nFallSpeed);
    }
    EXPECT_EQ(m->m_bGravity, 1);
    EXPECT_EQ(fall, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(m->m_nY, 109);
}

TEST_F(Motion, KindThirteenEllipse) {
    CMoverBase* m = Mover(300, 200, 13, 0, 0, 0);
    CGameObject::UpdateObjectStates();
    struct Case { int frame, ox, oy; };
    int frame = 0;
    // The angle starts at 0 and grows by 4 a frame, so 32 frames make a quarter turn of 128. Frame
    // 33 therefore has cosine 0 and sine 1, giving the offset 0, 128, and frame 129 is back at the
    // start. The base stays at 300, 200 throughout.
    for (Case c : {Case{1, 256, 0}, {33, 0, 128}, {65, -256, 0}, {97, 0, -128}, {129, 256, 0}}) {
        while (frame < c.frame) {
            m->RunMoveProgram(m->m_nType);
            ++frame;
        }
        EXPECT_EQ(m->m_nOffsetX, c.ox) << c.frame;
        EXPECT_EQ(m->m_nOffsetY, c.oy) << c.frame;
        EXPECT_EQ(m->m_nX, 300 + c.ox);
        EXPECT_EQ(m->m_nY, 200 + c.oy);
    }
    EXPECT_EQ(m->m_nTurnRate, 4);
    CMoverBase* back = Mover(300, 200, 14, 0, 0, 0);
    CGameObject::UpdateObjectStates();
    for (int i = 0; i < 33; ++i) back->RunMoveProgram(back->m_nType);
    EXPECT_EQ(back->m_nOffsetY, -128);
}

TEST_F(Motion, WaveGluedConvergingAndDroppingKinds) {
    // Kind 8: x by the step's own direction, y a 120-pixel sine around base.
    CMoverBase* wave = Mover(100, 240, 8, 4, 256, 0);
    CGameObject::UpdateObjectStates();
    for (int i = 0; i < 32; ++i) wave->RunMoveProgram(wave->m_nType);
    EXPECT_EQ(wave->m_nX, 100 - 128);
    EXPECT_EQ(wave->m_nAngle, 0);  // 32 * 16 = a full turn
    for (int i = 0; i < 8; ++i) wave->RunMoveProgram(wave->m_nType);
    // Eight more frames bring the angle to 8 * 16 = 128, the crest of the sine. Entry 0 of the
    // table is 65536, and 65536 * 120 >> 16 = 120, so y is 360.
    EXPECT_EQ(wave->m_nY, 240 + ((CosTable[(128 - 128) & 511] * 120) >> 16));

    // Kind 11 settles on y 224 or the one value of its stepping within a step.
    CMoverBase* conv = Mover(100, 300, 11, 5, 0, 0);
    CGameObject::UpdateObjectStates();
    for (int i = 0; i < 30; ++i) conv->RunMoveProgram(conv->m_nType);
    EXPECT_GE(conv->m_nY, 224);
    EXPECT_LT(conv->m_nY, 229);

    // Kind 10 sits on its parent plus its offset; kind 0 never moves.
    auto* parent = Make<CMoverBase>(2);
    parent->SetPos(400, 50);
    parent->m_nState = eState_Sleep;
    auto* glued = Make<CMoverBase>(2);
    glued->SetParent(parent);
    glued->AddMoveStep(NewMoveStep(0, 10, 0, 0, 0, 0, 0, 0, 255, 0, 5, 6));
    glued->m_nState = eState_Start;
    CGameObject::UpdateObjectStates();
    glued->RunMoveProgram(glued->m_nType);
    EXPECT_EQ(glued->m_nX, 405);
    EXPECT_EQ(glued->m_nY, 56);

    // Kind 15 drops once it is over the player.
    auto* player = Make<CMoverBase>(0);
    player->SetPos(200, 400);
    player->m_nState = eState_Sleep;
    // Type 0 is made as a CPlayerBase, so the cast down is valid. It goes through CGameObject
    // because Make was asked for a CMoverBase.
    app->m_lpPlayer = static_cast<CPlayerBase*>(static_cast<CGameObject*>(player));
    CMoverBase* drop = Mover(300, 100, 15, 4, 256, 0, 1);
    drop->m_nGravity = 0x10000;
    drop->m_bCollide = 0;
    CGameObject::UpdateObjectStates();
    // The range is checked before the move. The tenth call still sees 300 - 9 * 4 = 264 and then
    // moves to 260.
    for (int i = 0; i < 10; ++i) drop->RunMoveProgram(drop->m_nType);
    EXPECT_EQ(drop->m_bDived, 0);  // x 264 is not yet inside 168 .. 264
    EXPECT_EQ(drop->m_nY, 100);
    drop->RunMoveProgram(drop->m_nType);  // from x 260: starts dropping
    drop->RunMoveProgram(drop->m_nType);
    EXPECT_EQ(drop->m_bDived, 1);
    EXPECT_EQ(drop->m_nY, 100 + 1 + 2);
}

TEST_F(Motion, KindTwoWalksTheStraightLine) {
    // The line walk follows the same path as a straight mover of the angle.
    for (int angle : {0, 40, 64, 100, 128, 200, 300, 384, 470}) {
        CMoverBase* walk = Mover(320, 240, 2, 3, angle, 0);
        CMoverBase* line = Mover(320, 240, 1, 3, angle, 0);
        CGameObject::UpdateObjectStates();
        for (int i = 0; i < 40; ++i) {
            walk->RunMoveProgram(walk->m_nType);
            line->RunMoveProgram(line->m_nType);
        }
        // The walk moves the major axis a pixel per unit, so it runs ahead
        // of the straight mover along a diagonal but keeps its direction.
        double a = std::atan2(240.0 - walk->m_nY, walk->m_nX - 320.0);
        double b = std::atan2(240.0 - line->m_nY, line->m_nX - 320.0);
        // remainder brings the difference into the range from -pi to pi, so directions on either
        // side of the half turn compare as close. The tolerance of 0.06 radians allows for whole
        // pixels.
        EXPECT_NEAR(std::remainder(a - b, 2 * M_PI), 0.0, 0.06) << angle;
        int major = std::max(std::abs(walk->m_nX - 320), std::abs(walk->m_nY - 240));
        EXPECT_EQ(major, 120) << angle;
        walk->m_nState = line->m_nState = eState_Destroy;
        Frames(1);
    }
}

TEST_F(Motion, KindTwelveApproachesThenDashes) {
    auto* player = Make<CMoverBase>(0);
    player->SetPos(100, 300);
    player->m_nState = eState_Sleep;
    app->m_lpPlayer = static_cast<CPlayerBase*>(static_cast<CGameObject*>(player));
    CMoverBase* m = Mover(500, 100, 12, 4, 320, 0, 1);  // down and to the left
    m->m_bCollide = 0;
    CGameObject::UpdateObjectStates();
    int lastX = 500, lastY = 100;
    bool dashed = false;
    for (int i = 0; i < 200 && m->m_nState != eState_Destroy; ++i) {
        m->RunMoveProgram(m->m_nType);
        int dx = m->m_nX - lastX, dy = m->m_nY - lastY;
        // Three phases are told apart: the approach along the step's angle, the one frame of the
        // change, checked for its height alone, and the dash. The change comes at y 316 or lower,
        // at least 16 below the player's 300.
        if (!m->m_bDived) {
            EXPECT_GE(dy, 2);  // about 4 * 0.707 a frame, downward
            EXPECT_LE(dy, 3);
            EXPECT_GE(dx, -3);
        } else if (!dashed) {
            dashed = true;
            EXPECT_GE(m->m_nY, 316);
        } else {
            EXPECT_EQ(dy, 0);
            // 9 * 4 * 0.707 is about 25.5, so with the fraction carried a frame covers 25 or 26
            // pixels.
            EXPECT_LE(dx, -25);  // nine times the speed along x
            EXPECT_GE(dx, -26);
        }
        lastX = m->m_nX;
        lastY = m->m_nY;
    }
    EXPECT_TRUE(dashed);
    EXPECT_EQ(m->m_nState, eState_Destroy);  // dashed off the left edge
}

TEST_F(Motion, KindSevenTurnCapBySpeed) {
    // Target straight below (d = -128, so the speed drops by one to the value
    // under test); the turn is the cap.
    struct Case { int above, cap; };
    // The cap depends on how far the speed is above 8: it is 32 at 1 and 2, falls to 2 at 16, and
    // is 16 at 0, 17 and 20. With 3 above, the mover is made at speed 12, slows to 11 and turns by
    // 30, so its angle becomes 512 - 30 = 482.
    for (Case c : {Case{0, 16}, {1, 32}, {2, 32}, {3, 30}, {4, 30}, {5, 28}, {6, 26}, {7, 26}, {8, 24}, {9, 22},
                   {10, 20}, {11, 18}, {12, 16}, {13, 14}, {14, 10}, {15, 6}, {16, 2}, {17, 16}, {20, 16}}) {
        CMoverBase* m = Mover(100, 100, 7, 8 + c.above + 1, 0, 0);
        // Keeps the speed limit out of the way: speeds here reach 29, and a mover left at its
        // default stops at 24.
        m->m_nMaxSpeed = 100;
        m->m_bFixedTarget = 1;
        m->m_nFixedX = 100;
        m->m_nFixedY = 300;
        CGameObject::UpdateObjectStates();
        m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nSpeed, 8 + c.above) << c.above;
        EXPECT_EQ(m->m_nAngle, 512 - c.cap) << c.above;
        EXPECT_EQ(m->m_nHomingCount, 31);
        m->m_nState = eState_Destroy;
    }
}

TEST_F(Motion, KindSevenSpeedsUpWhenOnCourseAndHomesFromItsCentre) {
    CMoverBase* m = Mover(100, 100, 7, 10, 0, 0);
    m->m_nWidth = 20;
    m->m_nHeight = 20;
    m->m_bFixedTarget = 1;
    // So far off that the target stays ahead through all 21 calls. Without the maximum the speed
    // would reach 31.
    m->m_nFixedX = 100000;
    m->m_nFixedY = 110;  // level with the centre
    CGameObject::UpdateObjectStates();
    m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nSpeed, 11);
    EXPECT_EQ(m->m_nAngle, 0);
    for (int i = 0; i < 20; ++i) m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nSpeed, 24);  // capped at the maximum
}

TEST_F(Motion, KindFiveTurnsTowardTheQuadrantDiagonal) {
    struct Case { int angle, tx, ty, after; };
    // Kind 5 steers for the diagonal of the target's quadrant, 64, 192, 320 or 448, by 16 a call
    // and the shorter way round. From 400 to 64 is 176 upward through 512, so 400 becomes 416.
    // From 30 to 320 is 222 downward, so 30 becomes 14.
    for (Case c : {Case{100, 500, 50, 84}, {10, 500, 50, 26}, {400, 500, 50, 416}, {300, 50, 50, 284},
                   {30, 50, 400, 14}, {100, 50, 400, 116}, {500, 500, 400, 484}, {300, 500, 400, 316}}) {
        CMoverBase* m = Mover(300, 200, 5, 0, c.angle, 0);
        m->m_bFixedTarget = 1;
        m->m_nFixedX = c.tx;
        m->m_nFixedY = c.ty;
        CGameObject::UpdateObjectStates();
        m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nAngle, c.after) << c.angle << " -> " << c.tx << "," << c.ty;
        EXPECT_EQ(m->m_nVX, CosTable[c.after]);
        m->m_nState = eState_Destroy;
    }
}

TEST_F(Motion, HomingPacingAimDelayAndCount) {
    CMoverBase* m = Mover(300, 200, 5, 0, 0, 0);
    m->m_bFixedTarget = 1;
    m->m_nFixedX = 300;
    m->m_nFixedY = 0;  // straight up
    m->m_nAimPeriod = 2;
    // The delay of 1 covers the first update alone, which snaps to the target's direction before
    // the usual turn: 128 - 16 = 112. The second just turns, 112 - 16 = 96. With the count at 0,
    // the last six calls change nothing, though they span two more periods.
    m->m_nAimDelay = 1;
    m->m_nHomingCount = 2;
    CGameObject::UpdateObjectStates();
    m->RunMoveProgram(m->m_nType);  // paced out: every third frame updates
    m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nAngle, 0);
    EXPECT_EQ(m->m_nHomingCount, 2);
    m->RunMoveProgram(m->m_nType);  // update: aims at 128, then turns toward 64
    EXPECT_EQ(m->m_nAngle, 112);
    m->RunMoveProgram(m->m_nType);
    m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nAngle, 112);
    m->RunMoveProgram(m->m_nType);  // second and last update
    EXPECT_EQ(m->m_nAngle, 96);
    EXPECT_EQ(m->m_nHomingCount, 0);
    for (int i = 0; i < 6; ++i) m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nAngle, 96);
}

TEST_F(Motion, PlayerShotsTakeTargetsInTurnAndDropLostOnes) {
    auto* e1 = Make<CMoverBase>(15);
    auto* e2 = Make<CMoverBase>(15);
    for (auto* e : {e1, e2}) {
        e->SetSide(1);
        e->m_nState = eState_Active;
        e->m_bHitEnable = 0;
    }
    e1->SetPos(500, 100);
    e2->SetPos(500, 300);
    // The id is taken as given, so an enemy with m_bHitEnable off can be a target here.
    // RefreshTargetList would leave it out.
    AddTargetCandidate(e1->m_nID);
    AddTargetCandidate(e2->m_nID);
    CMoverBase* a = Mover(100, 200, 5, 2, 0, 0);
    CMoverBase* b = Mover(100, 200, 5, 2, 0, 0);
    CMoverBase* c = Mover(100, 200, 5, 2, 0, 0);
    CGameObject::UpdateObjectStates();
    // The movers share one position in the target list, so the order of these calls decides who
    // gets which enemy.
    for (auto* m : {a, b, c}) m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(a->m_nTargetId, e1->m_nID);
    EXPECT_EQ(b->m_nTargetId, e2->m_nID);
    EXPECT_EQ(c->m_nTargetId, e1->m_nID);  // wrapped round
    // eState_Die is enough to lose the target, since its id is no longer answered. That update
    // just clears m_nTargetId.
    e1->m_nState = eState_Die;
    a->RunMoveProgram(a->m_nType);
    EXPECT_EQ(a->m_nTargetId, 0);
    a->RunMoveProgram(a->m_nType);  // the next update takes the next entry
    EXPECT_EQ(a->m_nTargetId, e2->m_nID);

    // Enemy-side shots home on the player.
    auto* player = Make<CMoverBase>(0);
    player->m_nState = eState_Sleep;
    app->m_lpPlayer = static_cast<CPlayerBase*>(static_cast<CGameObject*>(player));
    // The last argument puts the mover on side 1, which homes on the player instead of drawing
    // from the target list.
    CMoverBase* foe = Mover(400, 200, 7, 8, 0, 0, 1);
    CGameObject::UpdateObjectStates();
    foe->RunMoveProgram(foe->m_nType);
    EXPECT_EQ(foe->m_nTargetId, player->m_nID);
}

TEST_F(Motion, OffScreenRules) {
    struct Case { int kind, x, y, duration, homing; bool destroyed; };
    for (Case c : {Case{7, 700, 200, 0, 32, false},   // still homing: only beyond 960
                   {7, 970, 200, 0, 32, true},
                   {7, 300, 890, 0, 32, true},
                   {7, 700, 200, 0, 0, true},     // homing spent: the side test
                   {5, 700, 200, 5, 32, false},   // timed homing step: exempt
                   {5, 700, 200, 0, 32, true},
                   {9, 300, -100, 0, 0, false},   // gravity: only below the bottom
                   {9, 300, 490, 0, 0, true},
                   {8, 300, -300, 0, 0, false},   // wave: sides only
                   {8, 700, 200, 0, 0, true},
                   {0, 2000, 2000, 0, 0, false},
                   {10, -2000, 0, 0, 0, false},
                   {1, 300, -50, 0, 0, true},
                   {99, 300, 600, 0, 0, true}}) {
        // Speed 0, so the place given by the row decides and not the distance travelled. Kind 99
        // has no movement of its own and still falls under the plain off-screen rule.
        CMoverBase* m = Mover(c.x, c.y, c.kind, 0, 0, c.duration);
        m->m_nHomingCount = c.homing;
        m->m_nWidth = m->m_nHeight = 16;
        m->m_bCollide = 0;
        CGameObject::UpdateObjectStates();
        m->RunMoveProgram(m->m_nType);
        EXPECT_EQ(m->m_nState == eState_Destroy, c.destroyed) << "kind " << c.kind << " at " << c.x << "," << c.y;
        m->m_nState = eState_Destroy;
    }
    CMoverBase* kept = Mover(2000, 0, 1, 0, 0, 0);
    kept->m_bOutKill = 0;
    CGameObject::UpdateObjectStates();
    kept->RunMoveProgram(kept->m_nType);
    EXPECT_EQ(kept->m_nState, eState_Active);
}

TEST_F(Motion, TrailWidensTheOffScreenSpan) {
    auto* m = Make<CMoverBase>(2);
    m->m_nWidth = 16;
    m->m_nHeight = 16;
    m->m_nX = -50;
    m->m_nY = 100;
    m->m_nTrailLength = 3;
    // The sprite alone would be out, as it ends at -50 + 16 = -34, but this trail point keeps the
    // mover on screen. At -17 its edge is at -1 and the mover is out, although two places within
    // the length are still empty.
    m->m_anTrailX[0] = -10;
    m->m_anTrailY[0] = 100;
    EXPECT_FALSE(m->IsOutX());  // hi = -10 + 16 = 6
    m->m_anTrailX[0] = -17;
    EXPECT_TRUE(m->IsOutX());
    m->m_anTrailX[3] = 300;  // beyond the length: not counted
    EXPECT_TRUE(m->IsOutX());
    m->m_nTrailLength = 0;  // only the sprite counts
    m->m_nX = 0;
    EXPECT_FALSE(m->IsOutX());
    m->m_nX = 640;
    EXPECT_FALSE(m->IsOutX());
    m->m_nY = 481;
    EXPECT_TRUE(m->IsOutY());
}

// Evenly spaced values make the curve a straight line, hence 15 halfway. For 0, 100, 100, 0 the
// inner values weigh 3/8 each at the middle, giving 75. The last line writes the curve out in
// powers of t, with 0.0625 and 0.015625 as the square and cube of 0.25.
TEST(Bezier, CubicThroughItsEndPoints) {
    EXPECT_DOUBLE_EQ(Bezier(0, 10, 20, 30, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(Bezier(0, 10, 20, 30, 1.0), 30.0);
    EXPECT_DOUBLE_EQ(Bezier(0, 10, 20, 30, 0.5), 15.0);
    EXPECT_DOUBLE_EQ(Bezier(0, 100, 100, 0, 0.5), 75.0);
    EXPECT_DOUBLE_EQ(Bezier(-8, 4, 9, 2, 0.25), -8 + 36 * 0.25 + (-24 - 24 + 27) * 0.0625 + (2 - 27 + 12 + 8) * 0.015625);
}

}  // namespace

namespace {

TEST_F(Motion, KindSixSteersTheComponentsWithoutOverflowing) {
    CMoverBase* m = Mover(100, 240, 6, 1, 0, 0);
    m->m_bFixedTarget = 1;
    m->m_nFixedX = 100;
    m->m_nFixedY = 0;  // straight up
    m->m_nHomingCount = 1000;
    m->m_bOutKill = 0;
    CGameObject::UpdateObjectStates();
    m->RunMoveProgram(m->m_nType);
    EXPECT_EQ(m->m_nVX, 65536);
    EXPECT_EQ(m->m_nVY, 65536 * 16);  // table[128] * 16 / 1
    // In table units 86.4 * 512 / 360 is 122.9, cut to 122.
    EXPECT_EQ(m->m_nAngle, 122);  // atan2(16, 1) = 86.4 degrees
    for (int i = 0; i < 2000; ++i) m->RunMoveProgram(m->m_nType);
    // One pixel a unit at most, whatever the length of the components.
    EXPECT_GE(m->m_nY, 240 - 2001);
    EXPECT_LE(std::abs(m->m_nFracY), 65536);
}

}  // namespace

namespace {

TEST_F(Motion, TargetListRefreshTakesActiveHittableEnemiesInSetOrder) {
    RefreshTargetList();
    EXPECT_TRUE(TargetList::Empty());
    std::vector<CGameObject*> enemies;
    for (int i = 0; i < 4; ++i) {
        CGameObject* e = Make(15 + i);  // a shootable enemy, then bosses
        e->m_nState = eState_Active;
        enemies.push_back(e);
    }
    enemies[1]->m_bHitEnable = 0;         // a boss sliding in
    enemies[2]->m_nState = eState_Dying;  // on its way out
    Make(2)->m_nState = eState_Active;    // bullets are no targets
    TargetList::Add(999);                 // emptied first
    RefreshTargetList();
    // The live set is ordered by the address of the CManagedObject part. CGameObject has CDrawable
    // as a base too, so its own address may differ, and the cast makes both sides compare the
    // address the set uses.
    std::sort(enemies.begin(), enemies.end(),
              [](CGameObject* a, CGameObject* b) { return static_cast<CManagedObject*>(a) < b; });
    std::vector<int> want;
    for (CGameObject* e : enemies)
        if (e->m_nState == eState_Active && e->m_bHitEnable) want.push_back(e->m_nID);
    std::vector<int> got;
    for (int i = 0; i < TargetList::Count(); ++i) got.push_back(TargetList::At(i));
    EXPECT_EQ(got, want);
    int id = 0;
    ASSERT_TRUE(TargetList::Next(&id));
    EXPECT_EQ(id, want[0]);
}

}  // namespace
