// The effect objects: how long each shows, how it fades, what it draws where,
// and the sounds they ask for.
#include <gtest/gtest.h>

#include <algorithm>

#include "CObjectBossWarning.h"
#include "CObjectBurst.h"
#include "CObjectLifeMeter.h"
#include "CObjectTimeOver.h"
#include "support/StageObjectsFixture.h"

namespace {

// Inside this class the name Effects means the class itself, so the fixture's list of asked
// effects needs the StageObjectsTest:: prefix.
class Effects : public StageObjectsTest {
protected:
    // The object is placed but has not run yet: its start work waits for the next frame, so a test
    // can still set fields such as m_nType afterwards.
    CGameObject* Start(int type, int x, int y) {
        CGameObject* o = Make(type);
        o->SetPos(x, y);
        o->m_nState = eState_Start;
        return o;
    }
    // Frames run until the object of that type is gone, and the frames in which
    // its pixel at (x, y) was drawn.
    int DrawnFrames(int type, int x, int y, int limit = 300) {
        int drawn = 0;
        // The limit ends the loop if the object never leaves, so a wrong lifetime fails on the
        // count instead of hanging the test.
        for (int f = 0; f < limit && Count(type) > 0; ++f) {
            Frame();
            if (plane.GetPixelARGB(x, y) & 0xFFFFFF) ++drawn;
        }
        return drawn;
    }
};

TEST_F(Effects, SparkAndExplosionShowOneDrawLessThanTheirMoves) {
    CGameObject* spark = Start(9, 50, 60);
    EXPECT_EQ(spark->m_nLayer, 4);
    EXPECT_EQ(DrawnFrames(9, 50, 60), 7);

    // Kind 1 picks pose 39. The frame run for the pose and alpha checks is not among the 14
    // counted after it.
    CGameObject* blast = Start(10, 70, 80);
    blast->m_nType = 1;
    EXPECT_EQ(blast->m_nLayer, 3);
    Frame();
    EXPECT_EQ(blast->m_nDirection, 39);
    EXPECT_EQ(blast->m_nAlpha, 247);
    EXPECT_EQ(DrawnFrames(10, 70, 80), 14);
}

TEST_F(Effects, SparkFollowsItsEnemyOnlyWhileItIsActive) {
    auto* enemy = Make<CMoverBase>(2);
    enemy->AddMoveStep(NewMoveStep(0, 0, 1, 0, 0, 0, 0, 0, 255, 0, 0, 0));
    enemy->SetPos(100, 100);
    enemy->m_bCollide = 0;
    enemy->m_nState = eState_Start;
    CGameObject* spark = Make(9);
    spark->SetParent(enemy);
    spark->SetPos(100, 100);
    spark->SetOffset(5, 6);
    spark->m_nState = eState_Start;
    Frame();
    enemy->m_nX = 200;
    Frame();
    // The offset of (5, 6) puts the spark at 200 + 5 and 100 + 6. Once the enemy sleeps, its move
    // to 300 must not pull the spark on to 305.
    EXPECT_EQ(spark->m_nX, 205);
    EXPECT_EQ(spark->m_nY, 106);
    enemy->SetObjectState(eState_Sleep);
    enemy->m_nX = 300;
    Frame();
    EXPECT_EQ(spark->m_nX, 205);
}

TEST_F(Effects, ExplosionsAskForTheirSoundOnTheFirstMoveUnlessMuted) {
    for (int mute : {0, 1}) {
        SCOPED_TRACE(mute);
        app->m_nExplosionSEOff = mute;
        for (int kind : {0, 1, 1}) Start(10, 10 * kind, 0)->m_nType = kind;
        Frame();
        // The second frame catches repeats: a sound asked for on every move would leave six
        // entries in the list instead of three.
        Frame();
        // Each asks for its kind's effect, not restarting it: the effect list
        // lets one explosion of a kind sound.
        std::vector<int> asked = StageObjectsTest::Effects();
        std::sort(asked.begin(), asked.end());  // moves run in address order
        EXPECT_EQ(asked, mute ? std::vector<int>{} : (std::vector<int>{3, 4, 4}));
    }
}

TEST_F(Effects, BossWarningFadesTwiceOverNinetySevenDrawsWithCaptionAndVoice) {
    struct Case {
        int stage, sound, caption;
    } cases[] = {{0, 46, 5}, {4, 94, 9}, {5, -1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // The stage must be set before the warning is made, because its sound and caption are
        // checked before a frame has run. The captions here are 5 + stage.
        app->m_nStage = c.stage;
        auto* warning = static_cast<CObjectBossWarning*>(Start(12, 92, 112));
        EXPECT_EQ(warning->m_nLayer, 5);
        EXPECT_EQ(Sounds(), c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound});
        EXPECT_EQ(warning->m_StageCaption.GetSelected(), c.caption);
        std::vector<int> alpha;
        int draws = 0;
        while (Count(12) > 0 && draws < 200) {
            plane.SetFillColor(0);
            plane.Clear();
            DrawFrame();
            // m_nFrame counts the warning's own draws, so a DrawFrame in which it drew nothing
            // adds no sample. The fields are read before MoveFrame because that call may delete
            // the warning.
            if (warning->m_nFrame > draws) {
                draws = warning->m_nFrame;
                alpha.push_back(warning->m_nAlpha);
                if (draws == 20) {
                    EXPECT_EQ(PoseOnPlane(92, 112), 4);
                    EXPECT_EQ(PoseOnPlane(92 + 80, 112 + 176), c.caption);
                }
            }
            MoveFrame();
        }
        ASSERT_EQ(draws, 97);
        // alpha[n] belongs to draw n + 1. Alpha climbs by 16 a draw, with 16 * 16 = 256 capped at
        // 255, holds for 16 draws and falls for 16. Two such rounds of 48 make 96, and one more
        // draw follows before the object goes.
        EXPECT_EQ(alpha[0], 16);
        EXPECT_EQ(alpha[15], 255);
        EXPECT_EQ(alpha[31], 255);
        EXPECT_EQ(alpha[47], 0);
        EXPECT_EQ(alpha[63], 255);
        EXPECT_EQ(alpha[79], 255);
        EXPECT_EQ(alpha[95], 0);
    }
}

TEST_F(Effects, TimeOverCaptionShowsOneHundredTwentyNineDraws) {
    auto* caption = static_cast<CObjectTimeOver*>(Start(13, 112, 168));
    EXPECT_EQ(caption->m_nLayer, 5);
    std::vector<int> alpha;
    while (Count(13) > 0 && alpha.size() < 300) {
        DrawFrame();
        if (caption->m_nFrame > static_cast<int>(alpha.size())) alpha.push_back(caption->m_nAlpha);
        MoveFrame();
    }
    // 16 draws fading in, 96 held and 16 fading out make 128, plus one last draw.
    ASSERT_EQ(alpha.size(), 129u);
    EXPECT_EQ(alpha[0], 16);
    EXPECT_EQ(alpha[15], 255);
    EXPECT_EQ(alpha[111], 255);
    EXPECT_EQ(alpha[127], 0);
}

TEST_F(Effects, LifeMeterBarHasColumnsInProportionToTheBossLife) {
    struct Case {
        int max, value, columns;
    } cases[] = {{0, 50, 0}, {400, 0, 0}, {400, 400, 290}, {400, 1, 0}, {400, 200, 145}, {3, 1, 96}};
    auto* meter = static_cast<CObjectLifeMeter*>(Start(14, 20, 300));
    EXPECT_EQ(meter->m_nLayer, 6);
    // One meter serves the cases in turn, so its bar has to shrink as well as grow. The width is
    // 290 * value / max rounded down: 1/3 gives 96.7, so 96, and 1/400 gives 0.7, so nothing. A
    // maximum of 0 must give an empty bar, not a division by zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << "/" << c.max);
        meter->m_nMaxValue = c.max;
        meter->m_nValue = c.value;
        Frame();
        Frame();
        EXPECT_EQ(PoseOnPlane(20, 300), 57);
        int columns = 0;
        for (int x = 0; x < 640; ++x)
            if (PoseOnPlane(x, 313) == 58) ++columns;
        EXPECT_EQ(columns, c.columns);
        if (c.columns) {
            EXPECT_EQ(PoseOnPlane(36, 313), 58);
            EXPECT_EQ(PoseOnPlane(36 + c.columns - 1, 313), 58);
        }
    }
}

TEST_F(Effects, ComboCounterShowsTheLastTwoDigitsOfCombosFromTwo) {
    struct Case {
        int combo;
        int units, tens;  // -1: not drawn
    } cases[] = {{1, -1, -1}, {2, 2, -1}, {10, 0, 1}, {105, 5, -1}, {37, 7, 3}};
    CPlayerBase* owner = NewPlayer(300, 300);
    CGameObject* comb = Make(8);
    comb->SetParent(owner);
    comb->m_nState = eState_Start;
    Frame();
    // Digits use poses 42 to 51, and pose 52 accompanies them whenever the units show. A tens
    // digit of 0 is left out, so 105 shows a lone 5, while 10 still shows its 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        app->m_nCombo = c.combo;
        app->m_nComboTime = 20;
        Frame();
        const int y = 300 + 20 - 64;
        EXPECT_EQ(PoseOnPlane(284, y), c.units < 0 ? -1 : 42 + c.units);
        EXPECT_EQ(PoseOnPlane(268, y), c.tens < 0 ? -1 : 42 + c.tens);
        EXPECT_EQ(PoseOnPlane(316, y), c.units < 0 ? -1 : 52);
    }
}

TEST_F(Effects, BurstParticlesSlowDownGrowFadeAndRespawnUntilThirtyTwo) {
    auto* burst = static_cast<CObjectBurst*>(Start(11, 300, 200));
    EXPECT_EQ(burst->m_nLayer, 4);
    Frame();
    EXPECT_EQ(burst->m_nSpawned, 16);
    // Steer particle 0 to the right with a long life.
    burst->m_anDirX[0] = 65536;
    burst->m_anDirY[0] = 0;
    burst->m_anX[0] = 300;
    // Speed and direction are fixed point with 0x10000 as one, so this is 4 pixels a frame.
    burst->m_anSpeed[0] = 0x40000;
    burst->m_anScale[0] = 0x10000;
    burst->m_anLife[0] = 250;
    for (int i = 1; i < 16; ++i) burst->m_anLife[i] = 255;  // none respawns meanwhile
    std::vector<int> steps;
    int x = 300;
    for (int m = 0; m < 9; ++m) {
        Frame();
        // Speed loses half a pixel a frame: 4, 3.5, 3, 2.5 and so on. Each move is cut to whole
        // pixels, which gives the repeated 3, 2 and 1 in the expected steps.
        steps.push_back(burst->m_anX[0] - x);
        x = burst->m_anX[0];
    }
    EXPECT_EQ(steps, (std::vector<int>{4, 3, 3, 2, 2, 1, 1, 0, 0}));
    // Nine frames take 8 of life each, 72 in all, and add about a fifth to the scale each time.
    EXPECT_EQ(burst->m_anLife[0], 250 - 72);
    EXPECT_EQ(burst->m_anScale[0], 0x10000 + 9 * 0x3333);

    // A particle with a life of 8 or less never moves and comes back at once.
    burst->m_anLife[1] = 8;
    burst->m_anX[1] = 10;
    const int spawned = burst->m_nSpawned;
    Frame();
    EXPECT_EQ(burst->m_nSpawned, spawned + 1);
    EXPECT_EQ(burst->m_anX[1], 300);

    // The bound of 100 frames is generous: the remaining lives of at most 183 run out in some 23
    // frames, and respawning stops at 32.
    for (int f = 0; f < 100 && Count(11) > 0; ++f) Frame();
    EXPECT_EQ(Count(11), 0);
}

}  // namespace
