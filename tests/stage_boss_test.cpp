// The bosses and the beam: the boss frame (difficulty, idle wait, attack
// choice, poses, body contact), hits by part, the two-phase death, the
// attacks' timing, the beam's phases and reach, and a boss fought to the end
// of its stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CMyMenu.h"
#include "CObjectBeam.h"
#include "CObjectBoss1.h"
#include "CObjectBoss2.h"
#include "CObjectBoss3.h"
#include "CObjectBoss4.h"
#include "CObjectBoss5.h"
#include "CSceneShooting.h"
#include "support/StageObjectsFixture.h"
#include "support/StageRunFixture.h"

namespace {

// The boss sets (5 to 9) of these tests: poses 0 to 4 a 320 x 496 body,
// 6 a 48 x 48 beam marker, 7 a 536 x 48 beam, every other pose up to 15 a
// 16 x 16 shot.
void WriteBossSet() {
    // The picture sizes are part of the tests: body contact is expected to end at x + 320, and the
    // beam's margins are worked out from 536 x 48.
    test::WriteFile("data/test/body.bmp", test::MakeBmp(320, 496, 0x806040));
    test::WriteFile("data/test/beam.bmp", test::MakeBmp(536, 48, 0x40C0F0));
    test::WriteFile("data/test/bullet.bmp", test::MakeBmp(16, 16, 0xF04040));
    std::string s =
        "image 0 \"data/test/body.bmp\"\nimage 1 \"data/test/beam.bmp\"\nimage 2 \"data/test/bullet.bmp\"\n";
    for (int n = 0; n < 16; ++n) {
        s += "sprite " + std::to_string(n) + "\n";
        // Poses 0 to 4 share one picture, so changing a boss's pose alters its hit rectangles but
        // not the size of its sprite.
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
        // The base set-up must come first and the boss set second, or the base could write its own
        // files over this one.
        StageObjectsTest::SetUp();
        // The sprite sets load on first use, so the boss set can still be replaced.
        WriteBossSet();
    }

    // An enemy-side object standing still at (x, y), fighting.
    CMoverBase* Standing(int x, int y) {
        // With no speed and the collide flag cleared, it stays exactly where it is put, so beam
        // positions can be worked out from (x, y).
        CMoverBase* m = Mover(x, y, 0, 0, 0, 0, 1);
        m->m_bCollide = 0;
        return m;
    }

    // A beam fired the way the fire patterns make one.
    CObjectBeam* NewBeam(CGameObject* parent, int markX, int markY, int beamX, int beamY, int onTime) {
        // The beam begins as its marker, so the marker's offset and pose are given twice: once as
        // the current offset and direction, and once in the mark fields. The beam's own pose and
        // offset wait in m_nBeamPose, m_nBeamX and m_nBeamY until the switch. The state is set to
        // Start last, when all the values the first frame may read are in place.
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
    // With an on time of 24 the life is three equal parts. In frames 0 to 23 the marker gains 16
    // of alpha a frame, reaching 240 in frame 14 and stopping at 255 in the next. In frames 24 to
    // 47 the beam is on at full alpha. From frame 48 it loses 16 a frame, giving 239, then 223,
    // down to 15 in frame 62 and 0 in 63, and it lives on unseen until frame 71.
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
        if (f == 70) { EXPECT_NE(beam->m_nState, eState_Destroy); }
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
    // The position is worked out anew each frame from the parent's current one: 200 + 10 and 60 +
    // 20 for the marker, and after the switch in frame 24, 200 - 30 and 60 + 40 for the beam.
    EXPECT_EQ(beam->m_nX, 210);
    EXPECT_EQ(beam->m_nY, 80);
    for (int f = 2; f <= 24; ++f) MoveFrame();
    EXPECT_EQ(beam->m_nX, 170);
    EXPECT_EQ(beam->m_nY, 100);
}

// The player's 16-pixel core against the beam's picture grown by 16 on every
// side; the beam (536 x 48) stands at (50, 200) once it is on.
TEST_F(Bosses, BeamHitsOnlyWhileOnAndSixteenPixelsBeyondItsPicture) {
    // Edges that only touch do not count as a hit. The grown top edge is 200 - 16 = 184 and the
    // core's bottom is py + 24, so py = 160 puts them both on 184 and misses, while 161 overlaps
    // by one pixel and hits. The other sides are tried in the same way with the core's near edge
    // at px + 8 or py + 8.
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
        // The player stands in place from the first frame, yet the hit comes in frame 24, so the
        // marker shown in frames 0 to 23 does no harm.
        EXPECT_EQ(firstHit, c.hit ? 24 : -1);
        // The objects are removed before the next case, so an old beam or player cannot take part
        // in it. The player pointer is cleared as well, because it would otherwise keep pointing
        // at a deleted object.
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
        // Thirty frames bring the beam to frame 29, within its on phase of 24 to 47, so the loss
        // of the parent meets it at full alpha and able to hit.
        for (int f = 0; f < 30; ++f) MoveFrame();
        ASSERT_EQ(beam->m_nAlpha, 255);
        if (destroy) {
            parent->m_nState = eState_Destroy;
        } else {
            parent->SetObjectState(eState_Sleep);
        }
        // The player is placed inside the beam only after the parent is lost. Any earlier, the
        // beam would still be on and the hit would be rightful.
        CPlayerBase* p = NewPlayer(300, 210);
        int frames = 0;
        while (Count(21) > 0 && frames < 40) {
            MoveFrame();
            ++frames;
        }
        // The fade takes 16 off each frame: 255 falls to 15 after fifteen frames and reaches 0 in
        // the sixteenth. The beam goes at once then, without the unseen frames that end a normal
        // fade.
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
    // With no on phase, frame 24 both switches the pose and takes the first fade step, 255 - 16 =
    // 239.
    EXPECT_EQ(beam->m_nAlpha, 239);
    int frames = 25;
    while (Count(21) > 0 && frames < 100) {
        MoveFrame();
        ++frames;
    }
    // The count starts at 25 because frames 0 to 24 have already run. The total is the 24 marker
    // frames plus the 24 fade frames, with nothing between them.
    EXPECT_EQ(frames, 48);
    EXPECT_EQ(p->m_bFalling, 0);
}

// --- the bosses -------------------------------------------------------------

struct BossKind {
    // Rows must stay in order of type, since tests find a boss's row as type - 16 and the stage
    // test uses the stage number as the index. The score is ten times the life, and firstLevel is
    // the difficulty in force while the boss has most of its life left.
    int type, set, life, score, parts, firstLevel, bodyLeft, draws, voiceBase;
};
// voiceBase: the boss's voice 0, sound 34 + 12 k.
const BossKind kBosses[] = {
    {16, 5, 400, 4000, 5, 0, 128, 6, 46}, {17, 6, 450, 4500, 4, 1, 64, 5, 58}, {18, 7, 500, 5000, 4, 1, 64, 5, 70},
    {19, 8, 550, 5500, 4, 2, 64, 5, 82},  {20, 9, 600, 6000, 4, 2, 64, 6, 94},
};

class BossFight : public Bosses {
protected:
    void SetUp() override {
        Bosses::SetUp();
        // A fixed seed makes the random choices the same in every run, so a failure can be
        // repeated.
        app->m_Random.Seed(20261218);
    }

    // Made the way the timeline makes a boss: active, placed, not yet started.
    template <class B = CEnemyBase>
    B* NewBoss(int type, int x = 320, int y = 0) {
        // The state is Active, not Start, so the boss takes its place but does not fight until a
        // test sets eState_Start. It is also registered as the app's boss, which the death test
        // watches to see it go.
        auto* b = Make<B>(type);
        b->SetPos(x, y);
        b->SetObjectState(eState_Active);
        app->m_lpBoss = b;
        return b;
    }
    template <class B = CEnemyBase>
    B* Fighting(int type, int x = 320, int y = 0) {
        // The boss has already lived its first fighting frame on return, so its idle count has
        // begun and its difficulty is set. Tests that need the state before that frame use
        // NewBoss.
        B* b = NewBoss<B>(type, x, y);
        b->m_nState = eState_Start;
        MoveFrame();
        return b;
    }
    // Turns the random numbers until the next draw % m + 1 is n.
    void Force(int n, int m) {
        // The generator is copied to look at the next number without using it up, and the real one
        // is advanced until that number fits. For n = 4 and m = 5 it stops when the next number
        // leaves 3 on division by 5. The forced draw must be the very next one, and m must equal
        // the number of choices the boss draws from. FAIL only leaves this helper, so the test
        // itself goes on.
        for (int i = 0; i < 10000; ++i) {
            CMtRandom peek = app->m_Random;
            if (static_cast<int>(peek.Next() % static_cast<uint32_t>(m)) + 1 == n) return;
            app->m_Random.Next();
        }
        FAIL() << "no draw of " << n;
    }
    // A shot of the player's, of power 1, standing at (x, y).
    CMoverBase* PlayerShot(int x, int y) {
        // The collide flag is cleared so that the shot hits nothing by itself; the tests pass it
        // to OnHit directly and so decide the part and the number of hits.
        CMoverBase* s = Mover(x, y, 0, 0, 0);
        s->m_nPower = 1;
        s->m_bCollide = 0;
        return s;
    }
    static KitRect Rect(CGameObject* o, int part) {
        KitRect r;
        o->GetHitRect(&r, part);
        return r;
    }
};

TEST_F(BossFight, EachBossTakesItsParametersAndWaitsUnhittable) {
    for (const BossKind& k : kBosses) {
        SCOPED_TRACE(k.type);
        auto* b = NewBoss(k.type);
        EXPECT_EQ(b->m_nSpriteLoader, k.set);
        EXPECT_EQ(b->m_nDirection, 0);
        EXPECT_EQ(b->m_nLife, k.life);
        EXPECT_EQ(b->m_nScore, k.score);
        EXPECT_EQ(b->m_nSpeed, 4);
        EXPECT_EQ(b->m_nPower, 1);
        EXPECT_EQ(b->m_nLayer, 2);
        EXPECT_EQ(b->m_bHitEnable, 0);
        EXPECT_EQ(b->GetHitRectNum(), k.parts);

        // Sliding in: nothing moves, nothing hurts, nothing scores.
        app->m_nLevel = 2;
        // The idle count is set to 0 and the level to 2, so that any work done during the forty
        // waiting frames would show as a change in one of them.
        b->m_nIdleCount = 0;
        for (int f = 0; f < 40; ++f) MoveFrame();
        EXPECT_EQ(b->m_nIdleCount, 0);
        EXPECT_EQ(app->m_nLevel, 2);
        // A hit handed straight to the boss passes round the collision search, so this checks that
        // OnHit itself refuses hits before the fight, besides the cleared hit flag.
        b->OnHit(2, PlayerShot(b->m_nX, b->m_nY), 0);
        EXPECT_EQ(b->m_nLife, k.life);
        EXPECT_EQ(app->m_nAddScore, 0);

        b->m_nState = eState_Start;
        MoveFrame();
        EXPECT_EQ(b->m_bActivated, 1);
        EXPECT_EQ(b->m_bHitEnable, 1);
        EXPECT_EQ(app->m_bTimeBonusRun, 1);
        EXPECT_EQ(app->m_nLevel, k.firstLevel);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        // The flag belongs to the app and outlives the boss, so it is cleared or the next boss's
        // check would pass without that boss setting it.
        app->m_bTimeBonusRun = 0;
    }
}

TEST_F(BossFight, DifficultyFollowsTheRemainingLife) {
    // The level rises by one when life falls below 60 percent of the full amount and once more
    // below 30 percent, counted from the boss's first level. Type 17 has 450: 270 is exactly 60
    // percent and stays at level 1, 269 gives 2, and 134, just under 135, gives 3.
    struct Case {
        int type, life, level;
    } cases[] = {
        {16, 400, 0}, {16, 240, 0}, {16, 239, 1}, {16, 120, 1}, {16, 119, 2}, {16, 1, 2},
        {17, 270, 1}, {17, 269, 2}, {17, 134, 3}, {18, 150, 2}, {18, 149, 3},
        {19, 330, 2}, {19, 329, 3}, {20, 180, 3}, {20, 179, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.life);
        auto* b = Fighting(c.type);
        // The life is set without a hit, so the level that follows comes from the boss's frame
        // reading its life, and not from OnHit.
        b->m_nLife = c.life;
        MoveFrame();
        EXPECT_EQ(app->m_nLevel, c.level);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

// The start frame counts twice; boss 1's angle clock skips the first count.
TEST_F(BossFight, FirstChoiceComesAfterThirtyTwoIdleCounts) {
    for (const BossKind& k : kBosses) {
        SCOPED_TRACE(k.type);
        auto* b = NewBoss(k.type);
        b->m_nState = eState_Start;
        int choice = -1;
        for (int f = 0; f < 60 && choice < 0; ++f) {
            const int before = b->m_nIdleCount;
            MoveFrame();
            // The idle count only falls when a choice resets it, so the first drop marks the frame
            // of the choice. Two counts in frame 0 and one in each later frame make 32 in frame
            // 30; boss 1 loses one count and chooses in frame 31.
            if (b->m_nIdleCount < before) choice = f;
        }
        EXPECT_EQ(choice, k.type == 16 ? 31 : 30);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

TEST_F(BossFight, BossOnesIdleClockSkipsOneFrameATurn) {
    auto* b = Fighting<CObjectBoss1>(16);
    b->m_nPoseTimer = 10000;  // no choice gets in the way
    int counted = 0;
    // One turn takes 129 frames for 128 counts, so three turns are 387 frames and 384 counts.
    for (int f = 0; f < 129 * 3; ++f) {
        const int before = b->m_nIdleCount;
        MoveFrame();
        counted += b->m_nIdleCount - before;
    }
    EXPECT_EQ(counted, 128 * 3);
}

TEST_F(BossFight, ChoiceStartsTheAttackOfTheTable) {
    // The last number of each table, 6 for types 16 and 20 and 5 for the others, is stored as the
    // attack but gets no time, so the boss stays idle. Two rows depend on more than the draw: type
    // 16 drops attack 3 when it was also the previous one, where type 20 repeats it, and type 17
    // turns attack 4 into 1 when it is away from its place, where type 18 does not.
    struct Case {
        int type, drawn, previous, offsetX;
        int attack, pose, time, poseTimer;
    } cases[] = {
        {16, 1, 0, 0, 1, 0, 64, 64},    {16, 2, 0, 0, 2, 1, 64, 64},    {16, 3, 0, 0, 3, 1, 16, 80},
        {16, 3, 3, 0, 0, 0, 0, 0},      {16, 4, 0, 0, 4, 1, 64, 80},    {16, 5, 0, 0, 5, 1, 64, 80},
        {16, 6, 0, 0, 6, 0, 0, 0},      {17, 3, 0, 0, 3, 1, 64, 64},    {17, 4, 0, 0, 4, 3, 128, 128},
        {17, 4, 0, -10, 1, 1, 64, 64},  {17, 5, 0, 0, 5, 0, 0, 0},      {18, 4, 0, 0, 4, 3, 128, 128},
        {18, 4, 0, -10, 4, 3, 128, 128}, {19, 2, 0, 0, 2, 1, 64, 64},   {20, 3, 3, 0, 3, 1, 64, 64},
        {20, 4, 0, 0, 4, 1, 64, 80},    {20, 5, 0, 0, 5, 3, 128, 128},  {20, 6, 0, 0, 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " draws " << c.drawn);
        NewPlayer(100, 200);
        auto* b = Fighting(c.type);
        b->m_nAttack = c.previous;
        b->m_nOffsetX = c.offsetX;
        // The draw is forced after Fighting, because that frame could use up random numbers.
        // ChooseAttack is then called directly, so nothing else can draw in between.
        Force(c.drawn, c.type == 16 || c.type == 20 ? 6 : 5);
        switch (c.type) {
            case 16: static_cast<CObjectBoss1*>(b)->ChooseAttack(); break;
            case 17: static_cast<CObjectBoss2*>(b)->ChooseAttack(); break;
            case 18: static_cast<CObjectBoss3*>(b)->ChooseAttack(); break;
            case 19: static_cast<CObjectBoss4*>(b)->ChooseAttack(); break;
            default: static_cast<CObjectBoss5*>(b)->ChooseAttack(); break;
        }
        EXPECT_EQ(b->m_nAttack, c.attack);
        EXPECT_EQ(b->m_nDirection, c.pose);
        EXPECT_EQ(b->m_nAttackTime, c.time);
        if (c.type == 16) {
            auto* b1 = static_cast<CObjectBoss1*>(b);
            EXPECT_EQ(b1->m_nPoseTimer, c.poseTimer);
            // Attacks 4 and 5 remember the player's x at the moment of choice, here 100; for the
            // others the field stays 0. The last boss remembers y instead, and only for attack 4.
            EXPECT_EQ(b1->m_nKeepX, c.attack == 4 || c.attack == 5 ? 100 : 0);
        }
        if (c.type == 20) {
            auto* b5 = static_cast<CObjectBoss5*>(b);
            EXPECT_EQ(b5->m_nPoseTimer, c.poseTimer);
            EXPECT_EQ(b5->m_nKeepY, c.attack == 4 ? 200 : 0);
            // Attack 5 moves the last boss out by this fixed offset as soon as it is chosen,
            // before its first attack frame runs.
            EXPECT_EQ(b5->m_nOffsetX, c.attack == 5 ? 127 : 0);
            EXPECT_EQ(b5->m_nOffsetY, c.attack == 5 ? 243 : 0);
        }
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->SetPlayer(nullptr);
    }
}

TEST_F(BossFight, HitRectanglesFollowThePoseAndPart) {
    struct Case {
        // The offsets are relative to the boss's top left corner. A part that does not exist in a
        // pose, or a part number past the end such as 5 for type 16, must give a rectangle of no
        // size at that corner, which cannot overlap anything.
        int type, pose, part;
        KitRect offsets;  // from the boss's position; all zero: empty at it
    } cases[] = {
        {16, 0, 0, {144, 264, 216, 312}}, {16, 2, 1, {128, 0, 216, 56}},   {16, 1, 3, {176, 328, 280, 480}},
        {16, 1, 4, {0, 0, 0, 0}},         {16, 3, 0, {0, 0, 0, 0}},        {16, 0, 5, {0, 0, 0, 0}},
        {17, 3, 2, {88, 280, 232, 553}},  {17, 2, 2, {0, 0, 0, 0}},        {17, 0, 3, {88, 280, 144, 480}},
        {18, 1, 3, {128, 288, 312, 488}}, {18, 3, 1, {96, 128, 352, 528}}, {19, 4, 3, {184, 304, 336, 440}},
        {19, 2, 0, {104, 128, 280, 216}}, {20, 2, 0, {320, 8, 368, 88}},   {20, 3, 2, {0, 0, 0, 0}},
        {20, 0, 2, {32, 288, 368, 368}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " pose " << c.pose << " part " << c.part);
        // The boss stands away from the origin so that a rectangle returned without the position
        // added would fail.
        auto* b = NewBoss(c.type, 300, 20);
        b->SetDirection(c.pose);
        const KitRect r = Rect(b, c.part);
        EXPECT_EQ(r.left, 300 + c.offsets.left);
        EXPECT_EQ(r.top, 20 + c.offsets.top);
        EXPECT_EQ(r.right, 300 + c.offsets.right);
        EXPECT_EQ(r.bottom, 20 + c.offsets.bottom);
    }
}

TEST_F(BossFight, HitsScoreByPartFlashRedOnTheWeakPointsAndHurtOnce) {
    struct Case {
        int type, part, score;
        bool red;
    } cases[] = {
        {16, 0, 50, true}, {16, 1, 20, true}, {16, 2, 10, false}, {16, 3, 10, false},
        {17, 0, 50, true}, {17, 1, 10, false}, {20, 3, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " part " << c.part);
        auto* b = Fighting(c.type);
        const BossKind& k = kBosses[c.type - 16];
        // Reading the sounds also empties the list, so this call throws away those of the first
        // fighting frame and the later one holds only what the hit caused.
        Sounds();
        app->m_nAddScore = 0;
        b->OnHit(2, PlayerShot(b->m_nX + 100, b->m_nY + 100), c.part);
        EXPECT_EQ(app->m_nAddScore, c.score);
        // The colour has red in its lowest byte, so 0xFF is pure red and 0xFFFFFF leaves the
        // picture untinted. Only the parts worth more than 10 points flash.
        EXPECT_EQ(b->m_nColor, c.red ? 0xFF : 0xFFFFFF);
        EXPECT_EQ(b->m_nLife, k.life - 1);
        EXPECT_EQ(b->m_nDirection, 2);
        const std::vector<int> voice = Sounds();
        ASSERT_EQ(voice.size(), 1u);
        // The hurt voices are numbers 4 to 6 of the boss's own block: for type 16, whose block
        // starts at 46, sounds 50 to 52.
        EXPECT_GE(voice[0], k.voiceBase + 4);
        EXPECT_LE(voice[0], k.voiceBase + 6);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

TEST_F(BossFight, HurtPoseHoldsSixtyFourFramesDelaysTheAttackAndRestsTheVoice) {
    auto* b = Fighting<CObjectBoss2>(17);
    Sounds();
    b->OnHit(2, PlayerShot(400, 100), 2);
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(b->m_nPoseTimer, 64);
    EXPECT_EQ(b->m_nVoiceWait, 30);
    int restored = -1, hurtVoices = 0, attacks = 0;
    // The boss is hit again before every frame. These hits still cost life but must not restart
    // the 64-frame pose, or it would never end; the pose returns to 0 in the last of the 64
    // frames, f = 63.
    for (int f = 0; f < 64; ++f) {
        b->OnHit(2, PlayerShot(400, 100), 2);  // no new pose, no voice
        hurtVoices += static_cast<int>(Sounds().size());
        MoveFrame();
        // A running attack would have time left, so counting frames with attack time above 0 shows
        // whether a choice was made during the pose.
        if (b->m_nAttackTime > 0) ++attacks;
        if (restored < 0 && b->m_nDirection == 0) restored = f;
    }
    EXPECT_EQ(hurtVoices, 0);
    EXPECT_EQ(attacks, 0);  // 32 idle counts passed long ago, but the pose held the choice
    EXPECT_EQ(restored, 63);
    EXPECT_EQ(b->m_nVoiceWait, 0);
    // The next hurt pose plays again.
    b->m_nPoseTimer = 0;
    b->m_nIdleCount = 0;
    b->OnHit(2, PlayerShot(400, 100), 2);
    EXPECT_EQ(Sounds().size(), 1u);
}

TEST_F(BossFight, AfterAttackTwoThePoseStaysUntilTheNextChoice) {
    auto* b = Fighting<CObjectBoss4>(19);
    // The count stands one short of 32, so the next frame makes the choice, with the draw forced
    // to 2 out of 5.
    b->m_nIdleCount = 31;
    b->m_nPoseTimer = 0;
    Force(2, 5);
    MoveFrame();
    ASSERT_EQ(b->m_nAttack, 2);
    // Seventy frames outlast the attack's 64, so the pose read below is the one left behind after
    // the attack time ran out.
    for (int f = 0; f < 70; ++f) MoveFrame();
    EXPECT_EQ(b->m_nPoseTimer, 0);
    EXPECT_EQ(b->m_nAttackTime, 0);
    EXPECT_EQ(b->m_nDirection, 1);
}

TEST_F(BossFight, TouchingTheBodyHurtsThePlayer) {
    // Contact needs a real overlap. At px = 304 the core ends at 328, exactly where type 16's body
    // begins (200 + 128), and nothing happens; at 305 it reaches one pixel in. On the right, px =
    // 511 puts the core's left edge at 519, inside a body that ends at 520.
    struct Case {
        int type, px;
        bool hit;
    } cases[] = {
        // The player's core is (px + 8) to (px + 24); the bodies end at x + 320.
        {16, 200 + 128 - 24, false}, {16, 200 + 128 - 23, true}, {17, 200 + 64 - 23, true},
        {17, 200 + 64 - 24, false},  {20, 200 + 320 - 9, true},  {20, 200 + 320 - 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.px);
        auto* b = NewBoss(c.type, 200, 0);
        b->m_nState = eState_Start;
        CPlayerBase* p = NewPlayer(c.px, 200);
        // A single frame is run, so contact must already count in the boss's first fighting frame.
        MoveFrame();
        EXPECT_EQ(p->m_bFalling, c.hit ? 1 : 0);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->SetPlayer(nullptr);
    }
}

TEST_F(BossFight, DeathExplodesForOneTwentyFramesThenScoresAndEndsTheStage) {
    CPlayerBase* p = NewPlayer(20, 400);
    CGameObject* meter = Make(14);
    // The life meter sleeps until the boss starts to fight, which wakes it. It must sleep again
    // once the boss has turned into the large explosion.
    meter->SetObjectState(eState_Sleep);
    app->SetLifeMeter(meter);
    auto* b = Fighting<CObjectBoss1>(16);
    EXPECT_EQ(meter->m_nState, eState_Active);
    b->SetDirection(1);  // as in an attack
    b->m_nPoseTimer = 10;
    Sounds();
    b->m_nLife = 1;
    app->m_nAddScore = 0;
    app->m_nBossDefeated = 0;
    // Combo and combo time are cleared so that the value 1 at the end can only come from the
    // boss's own defeat.
    app->m_nCombo = 0;
    app->m_nComboTime = 0;
    b->OnHit(2, PlayerShot(400, 300), 0);
    EXPECT_EQ(b->m_nState, eState_Die);
    EXPECT_EQ(app->m_nAddScore, 50);  // the killing hit still scores its part

    MoveFrame();  // the first death phase begins
    EXPECT_EQ(b->m_nDirection, 0);
    EXPECT_EQ(p->m_bInvincible, 1);
    EXPECT_EQ(app->m_bTimeBonusRun, 0);
    // The defeat voice is number 7 of the boss's block, 46 + 7 = 53, and it is the only sound of
    // this frame.
    EXPECT_EQ(Sounds(), (std::vector<int>{53}));
    const int idle = b->m_nIdleCount;
    int idleWhileDying = -1;

    int explosions = 0, frames = 1, destroyed = -1;
    std::vector<int> madePerFrame;
    // Identity numbers only grow, so an explosion with a number above this one was made in the
    // frame just run. The mark is moved on after every frame.
    int lastId = CGameObject::s_nLastID;
    while (frames < 200 && destroyed < 0) {
        MoveFrame();
        ++frames;
        int made = 0;
        for (CGameObject* o : Objects(10)) {
            if (o->m_nID <= lastId) continue;
            ++made;
            if (frames <= 121) {  // small ones over the boss's body
                EXPECT_EQ(o->m_nType, 0);
                EXPECT_GE(o->m_nX, 320 - 32);
                EXPECT_LT(o->m_nX, 320 + 320 - 32);
                EXPECT_GE(o->m_nY, -32);
                EXPECT_LT(o->m_nY, 496 - 32);
            }
        }
        lastId = CGameObject::s_nLastID;
        madePerFrame.push_back(made);
        explosions += made;
        // Frame 1 began the death and frames 2 to 121 made two small explosions each. In frame 122
        // the boss takes the explosion's sprite set and pose itself, and the score must still be
        // the 50 from the last hit.
        if (frames == 122) {
            // The second phase: the boss is the large explosion now.
            EXPECT_EQ(b->m_nSpriteLoader, 2);
            EXPECT_EQ(b->m_nDirection, 39);
            EXPECT_EQ(meter->m_nState, eState_Sleep);
            EXPECT_EQ(app->m_nAddScore, 50);
        }
        if (frames == 100) idleWhileDying = b->m_nIdleCount;
        // The app's boss pointer turning null is the sign of destruction; from then on b is not
        // read again.
        if (app->m_lpBoss == nullptr) destroyed = frames;
    }
    EXPECT_EQ(destroyed, 137);
    // Entry 0 belongs to frame 2 and entry 119 to frame 121, the first and last of the 120 frames
    // with two small explosions. They make 240, and the second phase adds 14.
    EXPECT_EQ(madePerFrame[0], 2);
    EXPECT_EQ(madePerFrame[119], 2);
    EXPECT_EQ(explosions, 240 + 14);
    // The boss's 4000 points, the count of defeated bosses and the 90-frame countdown to the
    // stage's end all wait for the destruction, not for the killing hit.
    EXPECT_EQ(app->m_nAddScore, 50 + 4000);
    EXPECT_EQ(app->m_nStageEndCount, 90);
    EXPECT_EQ(app->m_nBossDefeated, 1);
    EXPECT_EQ(app->m_nCombo, 1);
    EXPECT_EQ(idleWhileDying, idle);  // it stood still while dying
    EXPECT_EQ(Count(16), 0);
}

TEST_F(BossFight, EachBossSaysItsDefeatAndBossFiveFoldsBackToItsPlace) {
    for (const BossKind& k : kBosses) {
        SCOPED_TRACE(k.type);
        auto* b = Fighting(k.type);
        // The offset is the one the last boss takes in attack 5. Every boss is given it, which
        // shows that only type 20 goes back to its place when it dies.
        b->SetOffset(127, 243);
        b->m_nLife = 1;
        b->OnHit(2, PlayerShot(400, 100), 1);
        Sounds();
        MoveFrame();
        EXPECT_EQ(Sounds(), (std::vector<int>{k.voiceBase + 7}));
        EXPECT_EQ(b->m_nOffsetX, k.type == 20 ? 0 : 127);
        EXPECT_EQ(b->m_nOffsetY, k.type == 20 ? 0 : 243);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

TEST_F(BossFight, FrozenBossStandsStillAndIsNeverDestroyed) {
    auto* b = Fighting<CObjectBoss3>(18);
    // A sleeping boss must neither count, attack nor reach its end; 300 frames are far more than
    // the 32 idle counts that would lead to a choice.
    b->SetObjectState(eState_Sleep);
    b->SetDirection(0);
    const int idle = b->m_nIdleCount;
    for (int f = 0; f < 300; ++f) MoveFrame();
    EXPECT_EQ(b->m_nIdleCount, idle);
    EXPECT_EQ(b->m_nAttackTime, 0);
    EXPECT_EQ(app->m_nBossDefeated, 0);
    EXPECT_EQ(app->m_lpBoss, b);
}

// --- the attacks --------------------------------------------------------------

class BossAttack : public BossFight {
protected:
    // The boss chooses attack n in the next frame; its first frame runs in the one after.
    template <class B>
    B* Attacking(int type, int n, int x = 320, int y = 0) {
        // An idle count of 40 is past the 32 needed and the pose timer no longer holds the choice
        // back, so the next frame must choose. The previous attack is cleared because some bosses
        // refuse to repeat one. The draw is forced last, just before the frame that uses it.
        B* b = Fighting<B>(type, x, y);
        b->m_nIdleCount = 40;
        b->m_nPoseTimer = 0;
        b->m_nAttack = 0;
        Force(n, type == 16 || type == 20 ? 6 : 5);
        MoveFrame();
        EXPECT_EQ(b->m_nAttack, n);
        return b;
    }
    // The boss class is a template argument, so a type known only at run time has to be turned
    // into one here; any type other than 16 to 19 becomes the last boss.
    CEnemyBase* AttackingBoss(int type, int n) {
        switch (type) {
            case 16: return Attacking<CObjectBoss1>(16, n);
            case 17: return Attacking<CObjectBoss2>(17, n);
            case 18: return Attacking<CObjectBoss3>(18, n);
            case 19: return Attacking<CObjectBoss4>(19, n);
            default: return Attacking<CObjectBoss5>(20, n);
        }
    }
    // Objects of a type made since the last call.
    int NewObjects(int type) {
        // The mark moves to the newest number of any type, not only the one asked for, so a call
        // for one type also makes all other objects count as seen. Objects already marked for
        // destruction are left out but are passed over for good.
        int n = 0;
        for (CGameObject* o : Objects(type))
            if (o->m_nID > m_nSeen && o->m_nState != eState_Destroy) ++n;
        m_nSeen = CGameObject::s_nLastID;
        return n;
    }
    int m_nSeen = 0;
};

TEST_F(BossAttack, FanAttacksWaitOneFrameOthersFireAtOnce) {
    struct Case {
        int type, attack, objectType;
        bool firstFrame;
    } cases[] = {
        {16, 1, 2, false}, {16, 2, 15, false}, {19, 2, 2, false},
        {16, 4, 2, true},  {19, 1, 2, true},   {20, 2, 2, true}, {20, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " attack " << c.attack);
        CEnemyBase* b = AttackingBoss(c.type, c.attack);
        NewObjects(c.objectType);
        Sounds();
        MoveFrame();  // f = its length
        // The first attack frame has the full length left, f = 64. Fan attacks make nothing in it,
        // so their shots must turn up in the 63 frames that follow, and these bring the attack
        // time to 0.
        EXPECT_EQ(NewObjects(c.objectType) > 0, c.firstFrame);
        const std::vector<int> voice = Sounds();
        ASSERT_EQ(voice.size(), 1u);
        EXPECT_TRUE(voice[0] == kBosses[c.type - 16].voiceBase + 1 || voice[0] == kBosses[c.type - 16].voiceBase + 2);
        int later = 0;
        for (int f = 0; f < 63; ++f) {
            MoveFrame();
            later += NewObjects(c.objectType);
        }
        EXPECT_GT(later, 0);
        EXPECT_EQ(b->m_nAttackTime, 0);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

// Each attack frame by frame at a set level: the frames in which it fires, and
// of every object made there its origin (from the boss at (320, 0)), pose,
// movement, power, piercing, draw mode and direction, and the effect asked for.
TEST_F(BossAttack, AttacksFireTheirPatternsInTheirFrames) {
    using Angles = std::function<std::vector<int>(int f)>;
    // An empty function stands for a random angle: the check then asks for exactly one shot in a
    // volley, with an angle from 0 to 511.
    const Angles random = nullptr;
    auto fixed = [](int a) { return Angles([a](int) { return std::vector<int>{a}; }); };
    const Angles ring = [](int) {
        std::vector<int> out;
        // A full circle has 512 steps, so 16 apart gives 32 shots to a ring.
        for (int a = 0; a < 512; a += 16) out.push_back(a);
        return out;
    };
    const Angles spiral = [](int f) {
        std::vector<int> out;
        // Eight arms lie 64 apart and the whole figure turns by 2 for each frame gone by. At f =
        // 64 the angles are 0, 64 and so on to 448; ten frames later they begin at 20. They are
        // not wrapped, so late volleys go past 512.
        for (int i = 0; i < 8; ++i) out.push_back(2 * (64 - f) + 64 * i);
        return out;
    };
    auto every = [](int first, int step, int last) {
        std::vector<int> out;
        // Frames are numbered by the attack time left and so run downwards: every(64, 16, 16)
        // gives 64, 48, 32 and 16.
        for (int f = first; f >= last; f -= step) out.push_back(f);
        return out;
    };
    // The angle runs from the boss's position (320, 0), not from the shot's origin, to the player
    // at (100, 300), with y turned over because screen y grows downwards. Half a circle is 256, so
    // this comes to -179 after the fraction is cut off.
    const int aimed = static_cast<int>(std::atan2(0 - 300, 100 - 320) * 256.0 / M_PI);
    struct Case {
        const char* name;
        int type, attack, life, level;
        int dx, dy;  // origin; a rain falls from the screen's top, anywhere over its 640 pixels
        bool rain;
        int objectType, poseLo, poseHi, kind, speed, pierce, drawMode, maxSpeed;
        std::vector<int> volleys;
        Angles angles;
        int effect;
    } cases[] = {
        {"boss 2 homers", 17, 1, 225, 2, 136, 374, false, 15, 6, 8, 5, 8, 0, 0, 24, every(64, 8, 8), random, 10},
        {"boss 2 rain", 17, 2, 225, 2, 0, 0, true, 2, 9, 9, 9, 2, 0, 0, 24, every(64, 2, 2), fixed(256), 7},
        {"boss 2 ring", 17, 3, 225, 2, 136, 374, false, 2, 4, 4, 1, 6, 0, 0, 24, every(64, 16, 16), ring, 10},
        {"boss 3 homers", 18, 1, 250, 2, 224, 288, false, 15, 6, 8, 5, 8, 0, 0, 24, every(64, 8, 8), random, 10},
        {"boss 3 seekers", 18, 2, 250, 2, 224, 288, false, 2, 9, 9, 7, 14, 1, 1, 8, every(64, 16, 16), fixed(aimed), 8},
        {"boss 3 chasers", 18, 3, 250, 2, 224, 288, false, 2, 9, 9, 7, 8, 1, 1, 32, every(64, 16, 16), fixed(aimed), 8},
        {"boss 4 homers", 19, 3, 550, 2, 40, 192, false, 15, 8, 10, 5, 8, 0, 0, 24, every(64, 8, 8), random, 10},
        {"boss 5 lobs", 20, 3, 600, 2, 24, 112, false, 2, 11, 11, 9, 18, 1, 0, 24, every(64, 16, 16),
         [](int f) { return std::vector<int>{f + 128}; }, 9},
        // The spirals: interval 10, 12 and 17 at levels 2, 3 and 4 give 7, 10 and 16 volleys.
        {"boss 4 spiral L2", 19, 1, 550, 2, 40, 192, false, 2, 6, 6, 1, 4, 1, 0, 24, every(64, 10, 1), spiral, 10},
        {"boss 4 spiral L3", 19, 1, 329, 3, 40, 192, false, 2, 6, 6, 1, 5, 1, 0, 24, every(64, 7, 1), spiral, 10},
        {"boss 4 spiral L4", 19, 1, 100, 4, 40, 192, false, 2, 6, 6, 1, 5, 1, 0, 24, every(64, 4, 1), spiral, 10},
        {"boss 5 spiral L2", 20, 2, 600, 2, 32, 112, false, 2, 5, 5, 1, 4, 1, 0, 24, every(64, 10, 1), spiral, 10},
        {"boss 5 spiral L3", 20, 2, 300, 3, 32, 112, false, 2, 5, 5, 1, 5, 1, 0, 24, every(64, 7, 1), spiral, 10},
        {"boss 5 spiral L4", 20, 2, 100, 4, 32, 112, false, 2, 5, 5, 1, 5, 1, 0, 24, every(64, 4, 1), spiral, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewPlayer(100, 300);
        CEnemyBase* b = AttackingBoss(c.type, c.attack);
        EXPECT_EQ(b->m_nDirection, 1);
        // The boss sets the level from its life in every frame, so setting the level alone would
        // not last. Boss 2 with 225 of 450 is at half its life and gets level 2, and boss 4 with
        // 100 of 550 gets level 4.
        b->m_nLife = c.life;
        m_nSeen = CGameObject::s_nLastID;
        Effects();
        std::vector<int> volleys;
        // Only the boss moves, so what it makes stays where it was made.
        for (int f = 64; f >= 1; --f) {
            b->OnMove();
            ASSERT_EQ(app->m_nLevel, c.level);
            std::vector<int> angles;
            for (CGameObject* o : Objects(c.objectType)) {
                if (o->m_nID <= m_nSeen) continue;
                auto* m = static_cast<CMoverBase*>(o);
                // The first step of the shot's movement program is still as the boss wrote it,
                // since the shots themselves never get a frame here.
                const MoveStep& step = *m->m_Program.at(0);
                if (c.rain) {
                    EXPECT_GE(m->m_nX, c.dx);
                    EXPECT_LT(m->m_nX, c.dx + 640);
                } else {
                    EXPECT_EQ(m->m_nX, 320 + c.dx);
                }
                EXPECT_EQ(m->m_nY, c.dy);
                EXPECT_GE(m->m_nDirection, c.poseLo);
                EXPECT_LE(m->m_nDirection, c.poseHi);
                EXPECT_EQ(std::vector<int>({step.nKind, step.nSpeed, step.nPower, step.bPierce, step.nDrawMode,
                                            m->m_nMaxSpeed}),
                          std::vector<int>({c.kind, c.speed, 1, c.pierce, c.drawMode, c.maxSpeed}));
                // Angles are gathered in the order the shots were made and compared in that order,
                // so changing the order in which a boss builds a volley fails the test even if the
                // picture is the same.
                angles.push_back(step.nAngle);
            }
            m_nSeen = CGameObject::s_nLastID;
            std::vector<int> effects = Effects();
            if (angles.empty()) {
                EXPECT_EQ(effects, std::vector<int>{}) << "f = " << f;
                continue;
            }
            volleys.push_back(f);
            // A volley may ask for its effect several times, once a shot for instance, so the
            // requests are reduced to a set: the effect must be there and be the only one.
            EXPECT_EQ(std::set<int>(effects.begin(), effects.end()), std::set<int>{c.effect}) << "f = " << f;
            if (c.angles) {
                EXPECT_EQ(angles, c.angles(f)) << "f = " << f;
            } else {
                ASSERT_EQ(angles.size(), 1u);
                EXPECT_GE(angles[0], 0);
                EXPECT_LT(angles[0], 512);
            }
        }
        EXPECT_EQ(volleys, c.volleys);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->SetPlayer(nullptr);
    }
}

TEST_F(BossAttack, BossOneFiresItsBeamAfterTheMuzzleFlash) {
    auto* b = Attacking<CObjectBoss1>(16, 3, 300, 10);
    Sounds();
    MoveFrame();  // f = 16
    std::vector<CGameObject*> flashes = Objects(3);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0]->m_nOffsetX, 120);
    EXPECT_EQ(flashes[0]->m_nOffsetY, 198);
    EXPECT_EQ(flashes[0]->GetParent(), b);
    EXPECT_EQ(app->m_bWhiteFill, 1);
    const std::vector<int> voice = Sounds();
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_TRUE(voice[0] == 47 || voice[0] == 48);
    // Attack 3 has 16 frames. The first makes the flash, the next fourteen must leave the screen
    // free of a beam, and only the last, f = 1, fires it.
    for (int f = 15; f >= 2; --f) MoveFrame();
    EXPECT_EQ(Count(21), 0);
    MoveFrame();  // f = 1
    std::vector<CGameObject*> beams = Objects(21);
    ASSERT_EQ(beams.size(), 1u);
    auto* beam = static_cast<CObjectBeam*>(beams[0]);
    EXPECT_EQ(beam->GetParent(), b);
    EXPECT_EQ(beam->m_nMarkPose, 6);
    EXPECT_EQ(beam->m_nBeamPose, 7);
    // The beam's left edge is chosen to end at the marker: -418 + 536 = 118, the marker's own
    // offset. The beam thus reaches left from the point that gave the warning.
    EXPECT_EQ(beam->m_nBeamX, -418);
    EXPECT_EQ(beam->m_nBeamY, 244);
    EXPECT_EQ(beam->m_nOnTime, 24);
    EXPECT_EQ(beam->m_nOffsetX, 118);
    EXPECT_EQ(beam->m_nOffsetY, 244);
    EXPECT_EQ(b->m_nAttackTime, 0);
}

TEST_F(BossAttack, SpiralShotsTrailThirtyTwo) {
    for (int type : {16, 20}) {
        SCOPED_TRACE(type);
        if (type == 16) {
            Attacking<CObjectBoss1>(16, 4);
        } else {
            Attacking<CObjectBoss5>(20, 1);
        }
        NewObjects(2);
        MoveFrame();
        std::vector<CGameObject*> shots = Objects(2);
        ASSERT_FALSE(shots.empty());
        // The newest shot stands last in the list, so this looks at one that the attack has just
        // made.
        EXPECT_EQ(static_cast<CMoverBase*>(shots.back())->m_nTrailLength, 32);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
    }
}

TEST_F(BossAttack, DroppedBlocksFallAboveWhereThePlayerWasWhenChosen) {
    struct Case {
        int type, attack, flashX, flashY, voice;
    } cases[] = {{16, 5, -80, 160, 49}, {20, 4, -32, 56, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CPlayerBase* p = NewPlayer(300, 200);
        CEnemyBase* b = c.type == 16 ? static_cast<CEnemyBase*>(Attacking<CObjectBoss1>(16, c.attack, 320, 0))
                                     : Attacking<CObjectBoss5>(20, c.attack, 320, 0);
        // The move comes after the choice and before the first attack frame. A drop aimed at the
        // present position would land at 100 - 96 = 4 instead of 300 - 96 = 204.
        p->SetPos(100, 100);  // the drop goes where the player was at the choice
        Sounds();
        MoveFrame();  // f = 64
        std::vector<CGameObject*> flashes = Objects(3);
        ASSERT_EQ(flashes.size(), 1u);
        EXPECT_EQ(flashes[0]->m_nOffsetX, c.flashX);
        EXPECT_EQ(flashes[0]->m_nOffsetY, c.flashY);
        const std::vector<int> voice = Sounds();
        ASSERT_EQ(voice.size(), 1u);
        // A value of -1 means that the attack has no fixed voice: one sound is still required, but
        // its number is left open.
        if (c.voice > 0) { EXPECT_EQ(voice[0], c.voice); }
        // The frames from 63 to 17 pass first, so the one after them is f = 16, in which the block
        // is made, leaving 15 frames of attack time.
        for (int f = 63; f > 16; --f) MoveFrame();
        NewObjects(2);
        MoveFrame();  // f = 16
        std::vector<CGameObject*> shots = Objects(2);
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(shots.back()->m_nX, 300 - 96);
        EXPECT_EQ(shots.back()->m_nY, -400);
        EXPECT_EQ(b->m_nAttackTime, 15);
        CManagedObject::KillByPriority(0);
        CManagedObject::DeleteDead();
        app->SetPlayer(nullptr);
    }
}

TEST_F(BossAttack, BossFivesMuzzleFlashIsDrawnOverTheFrameWhenItFires) {
    Attacking<CObjectBoss5>(20, 3, 200, 60);
    plane.SetFillColor(0);
    plane.Clear();
    MoveFrame();  // f = 64: a volley
    // The plane was cleared to black and the mask drops the alpha byte, so any value other than 0
    // means that something was drawn 88 pixels below the boss's top. The next frame fires nothing,
    // and the same pixel must stay black.
    EXPECT_NE(plane.GetPixelARGB(200, 60 + 88) & 0xFFFFFF, 0u);
    plane.Clear();
    MoveFrame();  // f = 63: none
    EXPECT_EQ(plane.GetPixelARGB(200, 60 + 88) & 0xFFFFFF, 0u);
}

TEST_F(BossAttack, BossTwoSwoopsLeftAlongASineAndFliesBack) {
    auto* b = Attacking<CObjectBoss2>(17, 4, 320, 0);
    b->m_nWorkA = 96;  // as raised by 96 idle frames
    std::vector<int> ys;
    for (int f = 128; f >= 1; --f) {
        MoveFrame();
        ys.push_back(b->m_nOffsetY);
    }
    // The boss flies 2 pixels to the left in each of the 128 frames, 256 in all. Meanwhile its
    // height swings by the 96 set above, and both extremes must be reached in full.
    EXPECT_EQ(b->m_nOffsetX, -256);
    EXPECT_EQ(b->m_nX, 320 - 256);
    int highest = 0, lowest = 0;
    for (int y : ys) {
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    EXPECT_EQ(highest, 96);
    EXPECT_EQ(lowest, -96);
    // Idle again: back 2 pixels a frame; a swoop drawn on the way is attack 1.
    const int lastY = b->m_nOffsetY;
    b->m_nPoseTimer = 0;
    for (int f = 0; f < 10; ++f) MoveFrame();
    EXPECT_EQ(b->m_nOffsetX, -256 + 20);
    EXPECT_EQ(b->m_nOffsetY, lastY);
    // The boss is still away from its place, so the forced draw of 4 must not start a second swoop
    // from there; it becomes attack 1, as in the table of choices.
    b->m_nIdleCount = 40;
    Force(4, 5);
    MoveFrame();
    EXPECT_EQ(b->m_nAttack, 1);
}

TEST_F(BossAttack, BossThreesSatellitesMeetAndLeave) {
    auto* b = Attacking<CObjectBoss3>(18, 4, 300, 0);
    // The satellites start 512 pixels out and move 8 a frame along each axis they need. From f =
    // 96 to f = 33 are 64 steps, 64 * 8 = 512, so all of them arrive together at (516, 316).
    const int meetX = 300 + 216, meetY = 316;
    for (int f = 128; f > 96; --f) MoveFrame();
    EXPECT_EQ(Count(15), 0);
    MoveFrame();  // f = 96: made and stepped once
    std::vector<CGameObject*> sats = Objects(15);
    ASSERT_EQ(sats.size(), 8u);
    EXPECT_EQ(sats[0]->m_nX, meetX - 512 + 8);
    EXPECT_EQ(sats[0]->m_nY, meetY - 512 + 8);
    EXPECT_EQ(sats[6]->m_nX, meetX);
    EXPECT_EQ(sats[6]->m_nY, meetY + 512 - 8);
    EXPECT_EQ(sats[0]->m_nLife, 65535);
    EXPECT_EQ(sats[0]->m_nDirection, 10);
    EXPECT_EQ(b->m_anSatelliteID[0], sats[0]->m_nID);
    // One is shot down on the way.
    sats[3]->m_nState = eState_Destroy;
    // One satellite is gone, so only the other seven are read from here on, and the count must
    // stay at seven because the boss does not fill the gap.
    for (int f = 95; f >= 33; --f) MoveFrame();
    for (int i : {0, 1, 2, 4, 5, 6, 7}) {
        EXPECT_EQ(sats[i]->m_nX, meetX) << i;
        EXPECT_EQ(sats[i]->m_nY, meetY) << i;
    }
    EXPECT_EQ(Count(15), 7);  // not replaced within the attack
    for (int f = 32; f > 1; --f) MoveFrame();
    EXPECT_EQ(Count(15), 7);
    // The last attack frame lets the satellites go and clears their identity numbers. The pointers
    // in sats are not used after it.
    MoveFrame();  // f = 1: released
    EXPECT_EQ(Count(15), 0);
    // The one shot down keeps its id until the next attack replaces it.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b->m_anSatelliteID[i] != 0, i == 3) << i;
}

TEST_F(BossAttack, BossFourLaunchesTwentyRaidersFromTheRightEdge) {
    auto* b = Attacking<CObjectBoss4>(19, 4, 320, 0);
    int made = 0;
    for (int f = 128; f >= 1; --f) {
        MoveFrame();
        if (f == 96) { EXPECT_EQ(b->m_nDirection, 4); }
        for (CGameObject* o : Objects(15)) {
            // The mark is moved on after every frame, so each raider is counted once, in the frame
            // that makes it, even though it lives on through later ones.
            if (o->m_nID <= m_nSeen) continue;
            ++made;
            EXPECT_EQ(o->m_nY >= 0 && o->m_nY < 380, true);
        }
        m_nSeen = CGameObject::s_nLastID;
    }
    EXPECT_EQ(made, 20);
}

TEST_F(BossAttack, BossFivesRingShrinksAboutTheShakingCoreThenSprays) {
    auto* b = Attacking<CObjectBoss5>(20, 5, 200, 60);
    EXPECT_EQ(b->m_nOffsetX, 127);
    for (int f = 128; f > 96; --f) {
        MoveFrame();
        // The offset shakes at random within eight values on each axis, 116 to 123 across and 239
        // to 246 down, so the test can only check the range in each frame.
        EXPECT_GE(b->m_nOffsetX, 116);
        EXPECT_LE(b->m_nOffsetX, 123);
        EXPECT_GE(b->m_nOffsetY, 239);
        EXPECT_LE(b->m_nOffsetY, 246);
    }
    MoveFrame();  // f = 96
    std::vector<CGameObject*> ring;
    // The boss keeps numbers, not pointers, so that a bullet that has gone is simply not found.
    // All of them are asserted to exist before their positions are read.
    for (int id : b->m_anRingID) ring.push_back(CGameObject::FindById(id));
    for (CGameObject* o : ring) ASSERT_NE(o, nullptr);
    // Bullet 0 lies at angle 0, bullet 4 at angle 128: radius 64.
    EXPECT_EQ(ring[0]->m_nX, b->m_nX + 60 + 64);
    EXPECT_EQ(ring[0]->m_nY, b->m_nY + 59);
    EXPECT_EQ(ring[4]->m_nX, b->m_nX + 60);
    EXPECT_EQ(ring[4]->m_nY, b->m_nY + 59 + 64);
    // The radius is f - 32: 64 when the ring is made at f = 96, and 1 at f = 33. Bullet 8 lies
    // opposite bullet 0, hence the minus sign in its check.
    for (int f = 95; f >= 33; --f) MoveFrame();
    EXPECT_EQ(ring[0]->m_nX, b->m_nX + 60 + 1);  // radius 1 at f = 33
    EXPECT_EQ(ring[8]->m_nX, b->m_nX + 60 - 1);
    NewObjects(2);
    MoveFrame();  // f = 32: released, nothing fired
    // Once released, the bullets are no longer the boss's to steer, so every number in the ring is
    // cleared. Frame 32 does only that, and the spray starts with f = 31.
    for (int id : b->m_anRingID) EXPECT_EQ(id, 0);
    EXPECT_EQ(NewObjects(2), 0);
    int sprayed = 0;
    for (int f = 31; f >= 1; --f) {
        MoveFrame();
        sprayed += NewObjects(2);
    }
    EXPECT_GT(sprayed, 0);
    EXPECT_EQ(b->m_nAttackTime, 0);
    // The boss has folded back to its own place by the last attack frame, without needing idle
    // frames for the way.
    EXPECT_EQ(b->m_nOffsetX, 0);
    EXPECT_EQ(b->m_nOffsetY, 0);
}

// --- a boss fought to the end of its stage ------------------------------------

CSceneSwitcher* Switcher() { return g_app ? g_app->m_ScreenTransition.GetSceneSwitcher() : nullptr; }
// A result of -1 means that no app is running, which no real scene number can be mistaken for.
int SceneNumber() { return Switcher() ? Switcher()->GetCurrentNumber() : -1; }

class BossStage : public StageRunTest {
protected:
    BossStage() : StageRunTest("boss") {}
};

// Each boss on the game's data: it slides in, fights long enough for several
// attacks, and once shot down the stage goes to the result tally. Every pose
// an attack takes or fires must exist in the boss's sprite set.
TEST_F(BossStage, EachBossEntersFightsDiesAndTheStageGoesToTheResult) {
    if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
    constexpr uint64_t kWeaken = 750;  // the boss fights 500 frames before its life is cut down
    for (int stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        // The log is shared by the five runs, so it is emptied here or one boss's messages would
        // be counted against the next.
        log.clear();
        // Types follow the stage number, 16 for stage 0 up to 20 for stage 4. The last boss comes
        // to rest at y = 60, the others at 0.
        const int type = 16 + stage, y = stage == 4 ? 60 : 0;
        int bossAt170 = -1, bossX239 = -1, bossY239 = -1, fighting = -1, timeRun = -1, level = -1;
        uint64_t killedIn = 0, destroyedIn = 0, resultIn = 0;
        int defeated = -1, endCount = -1, timeBonus = -1;
        test::RunOptions o;
        o.maxFrames = kWeaken + 400;
        o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
            if (f == 1) {
                g_app->m_nBossDefeated = 0;
                test::StartNewGame(stage);
                return;
            }
            // Once the result scene has been seen, nothing more is recorded, so what happens in it
            // cannot change the numbers taken during the stage.
            if (resultIn) return;
            if (SceneNumber() == 7) {
                resultIn = f;
                return;
            }
            CGameObject* boss = g_app->m_lpBoss;
            if (f == 171) bossAt170 = boss ? boss->m_nObjectType : 0;
            // Stage frame n runs in harness frame n + 1, and the script sees it in the next.
            if (f == 241 && boss) {
                bossX239 = boss->m_nX;
                bossY239 = boss->m_nY;
            }
            if (f == 260 && boss) {
                fighting = boss->m_nState == eState_Active && static_cast<CEnemyBase*>(boss)->m_bActivated;
                timeRun = g_app->m_bTimeBonusRun;
                level = g_app->m_nLevel;
            }
            // The player holds its place in front of the boss's body, shooting,
            // kept out of harm so that the run does not hang on the boss's aim.
            if (CPlayerBase* p = g_app->GetPlayer(); p && f >= 250) {
                p->SetPos(100, 150);
                p->m_bInvincible = 1;
            }
            b.SetKey(test::kZ, f >= 250);
            // The life is cut to 3 and not to 0, so the boss still dies by the player's shots and
            // the normal path of a killing hit is run.
            if (f == kWeaken && boss) boss->m_nLife = 3;
            // The comparison relies on the order of the state values: eState_Die and those after
            // it all count as dying, so the moment is caught even if the state has already moved
            // on.
            if (!killedIn && boss && boss->m_nState >= eState_Die) killedIn = f;
            if (killedIn && !destroyedIn && !g_app->m_lpBoss) {
                destroyedIn = f;
                defeated = g_app->m_nBossDefeated;
                endCount = g_app->m_nStageEndCount;
                timeBonus = g_app->m_nTimeBonus;
            }
        };
        test::RunGame(o);

        EXPECT_EQ(bossAt170, type);
        EXPECT_EQ(bossX239, 320);
        EXPECT_EQ(bossY239, y);
        EXPECT_EQ(fighting, 1);
        EXPECT_EQ(timeRun, 1);
        EXPECT_EQ(level, kBosses[stage].firstLevel);
        ASSERT_GT(killedIn, kWeaken);
        // This is the same 137 frames as in the death test, here with the real data and the whole
        // stage running.
        EXPECT_EQ(destroyedIn, killedIn + 137);
        EXPECT_EQ(defeated, 1);
        EXPECT_EQ(endCount, 90);
        EXPECT_GT(timeBonus, 0);
        // The script sees each frame's outcome at the top of the next: the stage
        // ends in the 90th frame after the destruction's.
        EXPECT_EQ(resultIn, destroyedIn + 90);
        for (const std::string& line : log) {
            // A pose missing from the sprite set, or an object that could not be made, would show
            // only as a line in the log, so the log is searched for both messages.
            EXPECT_EQ(line.find("SetDirection"), std::string::npos) << line;
            EXPECT_EQ(line.find("の作成に失敗"), std::string::npos) << line;
        }
    }
}

// Time runs out in the middle of the fight: the boss freezes in its idle
// pose, is never destroyed nor counted, and the stage goes straight on.
TEST_F(BossStage, TimeOverFreezesTheBossAndTheStageGoesOnWithoutTheResult) {
    if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
    CGameObject* frozen = nullptr;
    int idle = -1, pose = -1, stillFrozen = -1, idleAfter = -1, next = -1, defeated = -1;
    test::RunOptions o;
    o.maxFrames = 520;
    o.script = [&](kit::HeadlessBackend&, uint64_t f) {
        if (f == 1) {
            // The play state is filled in by hand and the shooting scene, number 2, entered
            // directly, so the run depends on nothing left by an earlier game.
            g_app->m_nStage = 0;
            g_app->m_nLife = 3;
            g_app->m_nChara = 0;
            g_app->m_nBossDefeated = 0;
            Switcher()->ChangeScene(2);
            return;
        }
        // After the scene has changed the script stops, so neither the player nor the boss pointer
        // is touched any more.
        if (next >= 0) return;
        if (CPlayerBase* p = g_app->GetPlayer()) p->m_bInvincible = 1;
        if (f == 340) g_app->m_nTimeBonus = 100;  // two more counted frames
        if (f == 343) {
            frozen = g_app->m_lpBoss;
            if (!frozen) return;
            auto* boss = static_cast<CEnemyBase*>(frozen);
            pose = boss->m_nDirection;
            // Two counters are packed into one number, so a single comparison later catches a
            // change in either. An idle count of 12 with no attack gives 12, and one with 5 frames
            // of attack left gives 5012.
            idle = boss->m_nIdleCount + 1000 * boss->m_nAttackTime;
        }
        if (f == 420 && frozen) {
            auto* boss = static_cast<CEnemyBase*>(frozen);
            // Both are asked for: the boss must still be asleep, and it must still be the same
            // object that the app knows as its boss.
            stillFrozen = boss->m_nState == eState_Sleep && g_app->m_lpBoss == frozen;
            idleAfter = boss->m_nIdleCount + 1000 * boss->m_nAttackTime;
        }
        if (SceneNumber() != 2) {
            next = SceneNumber();
            defeated = g_app->m_nBossDefeated;
        }
    };
    test::RunGame(o);
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(pose, 0);
    EXPECT_EQ(stillFrozen, 1);
    EXPECT_EQ(idleAfter, idle);
    // The next scene is 3 and not 7, the result tally that follows a boss shot down, and the count
    // of defeated bosses stays at 0.
    EXPECT_EQ(next, 3);
    EXPECT_EQ(defeated, 0);
}

}  // namespace
