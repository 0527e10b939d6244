// The bosses and the beam: the boss frame (difficulty, idle wait, attack
// choice, poses, body contact), hits by part, the two-phase death, the
// attacks' timing, the beam's phases and reach, and a boss fought to the end
// of its stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CObjectBeam.h"
#include "support/StageObjectsFixture.h"

namespace {

// The boss sets (5 to 9) of these tests: poses 0 to 4 a 320 x 496 body,
// 6 a 48 x 48 beam marker, 7 a 536 x 48 beam, every other pose up to 15 a
// 16 x 16 shot.
void WriteBossSet() {
    test::WriteFile("data/test/body.bmp", test::MakeBmp(320, 496, 0x806040));
    test::WriteFile("data/test/beam.bmp", test::MakeBmp(536, 48, 0x40C0F0));
    test::WriteFile("data/test/bullet.bmp", test::MakeBmp(16, 16, 0xF04040));
    std::string s =
        "image 0 \"data/test/body.bmp\"\nimage 1 \"data/test/beam.bmp\"\nimage 2 \"data/test/bullet.bmp\"\n";
    for (int n = 0; n < 16; ++n) {
        s += "sprite " + std::to_string(n) + "\n";
        if (n <= 4) {
            s += "frame 0 0 0 320 496\n";
        } else if (n == 6) {
            s += "frame 1 0 0 48 48 0 0 3\n";
        } else if (n == 7) {
            s += "frame 1 0 0 536 48 0 0 3\n";
        } else {
            s += "frame 2 0 0 16 16\n";
        }
    }
    test::WriteFile("data/test/boss.ini", s);
}

class Bosses : public StageObjectsTest {
protected:
    void SetUp() override {
        StageObjectsTest::SetUp();
        // The sprite sets load on first use, so the boss set can still be replaced.
        WriteBossSet();
    }

    // An enemy-side object standing still at (x, y), fighting.
    CMoverBase* Standing(int x, int y) {
        CMoverBase* m = Mover(x, y, 0, 0, 0, 0, 1);
        m->m_bCollide = 0;
        return m;
    }

    // A beam fired the way the fire patterns make one.
    CObjectBeam* NewBeam(CGameObject* parent, int markX, int markY, int beamX, int beamY, int onTime) {
        auto* beam = Make<CObjectBeam>(21);
        beam->SetParent(parent);
        beam->SetOffset(markX, markY);
        beam->SetSprite(5);
        beam->SetDirection(6);
        beam->m_nMarkPose = 6;
        beam->m_nBeamPose = 7;
        beam->m_nMarkX = markX;
        beam->m_nMarkY = markY;
        beam->m_nBeamX = beamX;
        beam->m_nBeamY = beamY;
        beam->m_nOnTime = onTime;
        beam->m_nState = eState_Start;
        return beam;
    }
};

// --- the beam ------------------------------------------------------------

TEST_F(Bosses, BeamWarnsHitsAndFadesOverItsSeventyTwoFrames) {
    CMoverBase* parent = Standing(300, 50);
    CObjectBeam* beam = NewBeam(parent, 118, 244, -418, 244, 24);
    EXPECT_EQ(beam->m_nPower, 1);
    EXPECT_EQ(beam->m_nDrawMode, 1);
    EXPECT_EQ(beam->m_nAlpha, 0);
    EXPECT_EQ(beam->m_bHitEnable, 0);

    std::vector<int> alpha, pose, x, y;
    for (int f = 0; f < 80 && Count(21) > 0; ++f) {
        MoveFrame();
        alpha.push_back(beam->m_nAlpha);
        pose.push_back(beam->m_nDirection);
        x.push_back(beam->m_nX);
        y.push_back(beam->m_nY);
        if (f == 70) EXPECT_NE(beam->m_nState, eState_Destroy);
    }
    ASSERT_EQ(alpha.size(), 72u);  // destroyed in frame 71
    EXPECT_EQ(alpha[0], 16);
    EXPECT_EQ(alpha[14], 240);
    EXPECT_EQ(alpha[15], 255);
    EXPECT_EQ(alpha[23], 255);
    EXPECT_EQ(alpha[24], 255);  // the switch does not fade in
    EXPECT_EQ(alpha[47], 255);
    EXPECT_EQ(alpha[48], 239);
    EXPECT_EQ(alpha[49], 223);
    EXPECT_EQ(alpha[62], 15);
    EXPECT_EQ(alpha[63], 0);
    EXPECT_EQ(alpha[71], 0);
    EXPECT_EQ(pose[23], 6);
    EXPECT_EQ(pose[24], 7);
    EXPECT_EQ(x[23], 300 + 118);
    EXPECT_EQ(y[23], 50 + 244);
    EXPECT_EQ(x[24], 300 - 418);
    EXPECT_EQ(y[24], 50 + 244);
    EXPECT_EQ(beam->m_nWidth, 536);
}

TEST_F(Bosses, BeamFollowsItsParent) {
    CMoverBase* parent = Standing(300, 50);
    CObjectBeam* beam = NewBeam(parent, 10, 20, -30, 40, 24);
    MoveFrame();
    parent->SetPos(200, 60);
    MoveFrame();
    EXPECT_EQ(beam->m_nX, 210);
    EXPECT_EQ(beam->m_nY, 80);
    for (int f = 2; f <= 24; ++f) MoveFrame();
    EXPECT_EQ(beam->m_nX, 170);
    EXPECT_EQ(beam->m_nY, 100);
}

// The player's 16-pixel core against the beam's picture grown by 16 on every
// side; the beam (536 x 48) stands at (50, 200) once it is on.
TEST_F(Bosses, BeamHitsOnlyWhileOnAndSixteenPixelsBeyondItsPicture) {
    struct Case {
        const char* where;
        int px, py;  // the player's top left; its core is (px + 8, py + 8) to (px + 24, py + 24)
        bool hit;
    } cases[] = {
        {"inside", 300, 210, true},
        {"just inside the top margin", 300, 200 - 16 - 24 + 1, true},
        {"just above the margin", 300, 200 - 16 - 24, false},
        {"just inside the bottom margin", 300, 200 + 48 + 16 - 8 - 1, true},
        {"just below the margin", 300, 200 + 48 + 16 - 8, false},
        {"just inside the left margin", 50 - 16 - 24 + 1, 210, true},
        {"just inside the right margin", 50 + 536 + 16 - 8 - 1, 210, true},
        {"just right of the margin", 50 + 536 + 16 - 8, 210, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CMoverBase* parent = Standing(150, 0);
        NewBeam(parent, 0, 0, -100, 200, 24);
        CPlayerBase* p = NewPlayer(c.px, c.py);
        int firstHit = -1;
        for (int f = 0; f < 72 && firstHit < 0; ++f) {
            MoveFrame();
            if (p->m_bFalling) firstHit = f;
        }
        EXPECT_EQ(firstHit, c.hit ? 24 : -1);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->SetPlayer(nullptr);
    }
}

TEST_F(Bosses, BeamOfAFrozenOrLostParentStopsHittingAndFadesInSixteenFrames) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "frozen");
        CMoverBase* parent = Standing(200, 0);
        CObjectBeam* beam = NewBeam(parent, 0, 0, -100, 200, 24);
        for (int f = 0; f < 30; ++f) MoveFrame();
        ASSERT_EQ(beam->m_nAlpha, 255);
        if (destroy) {
            parent->m_nState = eState_Destroy;
        } else {
            parent->SetObjectState(eState_Sleep);
        }
        CPlayerBase* p = NewPlayer(300, 210);
        int frames = 0;
        while (Count(21) > 0 && frames < 40) {
            MoveFrame();
            ++frames;
        }
        EXPECT_EQ(frames, 16);
        EXPECT_EQ(p->m_bFalling, 0);
        EXPECT_EQ(beam->m_nWorkC, 30);  // the count stood still
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->SetPlayer(nullptr);
    }
}

TEST_F(Bosses, BeamWithNoOnTimeSwitchesAndFadesWithoutHitting) {
    CMoverBase* parent = Standing(200, 0);
    CObjectBeam* beam = NewBeam(parent, 0, 0, -100, 200, 0);
    CPlayerBase* p = NewPlayer(300, 210);
    p->m_nStartTime = 0;
    for (int f = 0; f <= 24; ++f) MoveFrame();
    EXPECT_EQ(beam->m_nDirection, 7);
    EXPECT_EQ(beam->m_nAlpha, 239);
    int frames = 25;
    while (Count(21) > 0 && frames < 100) {
        MoveFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 48);
    EXPECT_EQ(p->m_bFalling, 0);
}

}  // namespace
