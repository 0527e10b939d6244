// The replay record: the file it leaves behind when asked to, and the replay
// state a stage takes its start from and clears when it ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CAppMain.h"
#include "CByteArchive.h"
#include "CDemoData.h"
#include "CMyKeyInput.h"
#include "CPlayerBase.h"
#include "support/GameHarness.h"
#include "support/StageData.h"
#include "support/StageRunFixture.h"

namespace {

// Joins four bytes into a number, lowest byte first in the file: 04 03 02 01 gives 0x01020304.
// at() throws past the end, so a record that is too short fails the test instead of being read
// beyond its end.
int32_t IntAt(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    return static_cast<int32_t>(v);
}
// The low byte comes first, and the cast to 16 bits brings the sign back: FE FF becomes 0xFFFE,
// which is -2.
int16_t ShortAt(const std::string& bytes, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes.at(at)) | static_cast<uint8_t>(bytes.at(at + 1)) << 8);
}
// Writes in the byte order that IntAt reads. The shift works on the unsigned value, so a negative
// number keeps its bit pattern.
void PutInt(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Every stored field a value of its own, so that a field in the wrong place shows.
void FillRecord(CDemoData& d) {
    d.m_nHeader = 0x01020304;
    for (int i = 0; i < 8; ++i) d.m_anSnapshot[i] = 100 + i;
    d.m_anFurther[0] = 200;
    d.m_anFurther[1] = 201;
    d.m_byFlag = 0xA5;
    d.m_nFurther = -300;
}

TEST(ReplayRecord, WithTheSaveFlagTheRecordLeavesDemoDatInItsLayout) {
    test::TempDir dir("demo-layout");
    {
        CDemoData d;
        FillRecord(d);
        // The file is written when the record is destroyed at the closing brace, so it can be read
        // only after this block.
        d.m_bSave = 1;
    }
    const std::string empty = test::ReadFile("demo.dat");
    // With every sequence empty the size is 4 for the header, 32 for the snapshot, 8 for the
    // further pair, 1 for the flag, 4 for the last number and 19 counts of 4 bytes: 125.
    ASSERT_EQ(empty.size(), 125u);
    EXPECT_EQ(IntAt(empty, 0), 0x01020304);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(IntAt(empty, 4 + 4 * static_cast<size_t>(i)), 100 + i) << "snapshot " << i;
    EXPECT_EQ(IntAt(empty, 36), 200);
    EXPECT_EQ(IntAt(empty, 40), 201);
    // Where char is signed, the byte would compare as -91 without the cast.
    EXPECT_EQ(static_cast<uint8_t>(empty[44]), 0xA5);
    // The flag takes one byte with no padding, so this number starts at the odd offset 45.
    EXPECT_EQ(IntAt(empty, 45), -300);
    for (size_t s = 0; s < 19; ++s) EXPECT_EQ(IntAt(empty, 49 + 4 * s), 0) << "sequence " << s;

    // The sequences follow in order, each its count and then its values.
    {
        CDemoData d;
        d.m_aSequences[0] = {5};
        d.m_aSequences[18] = {7, -2};
        d.m_bSave = 1;
    }
    const std::string filled = test::ReadFile("demo.dat");
    ASSERT_EQ(filled.size(), 125u + 3 * 2);
    EXPECT_EQ(IntAt(filled, 49), 1);
    EXPECT_EQ(ShortAt(filled, 53), 5);
    // The one value of sequence 0 takes two bytes, so the next count moves from 53 to 55. From
    // there sequence k has its count at 55 + 4 * (k - 1): sequence 17 at 119 and sequence 18 at
    // 123, with its values at 127 and 129.
    EXPECT_EQ(IntAt(filled, 55), 0);
    EXPECT_EQ(IntAt(filled, 55 + 16 * 4), 0);
    EXPECT_EQ(IntAt(filled, 55 + 17 * 4), 2);
    EXPECT_EQ(ShortAt(filled, 127), 7);
    EXPECT_EQ(ShortAt(filled, 129), -2);
}

TEST(ReplayRecord, WithoutTheSaveFlagNothingIsWrittenAndAFailedWriteStillAnswersZero) {
    test::TempDir dir("demo-noflag");
    {
        CDemoData d;
        FillRecord(d);
    }
    EXPECT_FALSE(test::FileExists("demo.dat"));
    CDemoData d;
    // SaveToFile answers 0 although the folder does not exist, so its result does not tell a
    // caller whether the file was written.
    EXPECT_EQ(d.SaveToFile("no/such/folder/demo.dat"), 0);
}

TEST(ReplayRecord, StopReplayRewindsAndClearsTheKeyInputsReplay) {
    CMyKeyInput keys;
    keys.m_bReplay = 1;
    CDemoData d;
    d.m_lpKeyInput = &keys;
    d.m_nReplayPos = 42;
    d.StopReplay();
    EXPECT_EQ(d.m_nReplayPos, 0);
    EXPECT_EQ(keys.m_bReplay, 0);

    CDemoData alone;  // before the main loop has handed it the key input
    alone.m_nReplayPos = 3;
    alone.StopReplay();
    EXPECT_EQ(alone.m_nReplayPos, 0);
}

class ReplayStage : public StageRunTest {
protected:
    ReplayStage() : StageRunTest("replay") {}
};

TEST_F(ReplayStage, AReplayedStageStartsFromTheLoadedSnapshot) {
    test::WriteStageData();
    // stage, score, lives, shot power, gauge, (unused), character, style
    const int32_t snapshot[8] = {3, 12340, 5, 2, 77, 999, 0, 1};
    std::string file;
    PutInt(file, 9);
    for (int32_t v : snapshot) PutInt(file, v);
    // Eight bytes for the further pair, one for the flag and four for the last number put the 19
    // counts at offset 49, where the layout test finds them.
    file.append(8, '\0');
    file.push_back('\0');
    file.append(4, '\0');
    for (int s = 0; s < 19; ++s) PutInt(file, 0);
    test::WriteFile("demo.dat", file);

    int stage = -1, score = -1, lives = -1, playerLives = -1, power = -1, gauge = -1, chara = -1, style = -1;
    test::RunOptions o;
    o.maxFrames = 3;
    o.script = [&](kit::HeadlessBackend&, uint64_t f) {
        if (f == 1) {
            CByteArchive ar;
            // An ASSERT inside the script leaves only this call, not the test: the game runs on
            // and the checks after RunGame still take place.
            ASSERT_EQ(ar.Load("demo.dat"), 0);
            ar.StartRead();
            ar.SerializeObject(g_app->m_DemoData);
            ASSERT_FALSE(ar.IsFailed());
            // What the title leaves is overwritten by the record.
            test::StartNewGame(0);
            g_app->m_bReplay = 1;
            g_app->m_KeyInput.m_bReplay = 1;
        }
        if (f == 3) {
            stage = g_app->m_nStage;
            score = g_app->m_nScore;
            lives = g_app->m_nLife;
            // The player has a life count of its own, checked beside the one in g_app. Without a
            // player the -1 fails the comparison with 5.
            playerLives = g_app->GetPlayer() ? g_app->GetPlayer()->m_nLife : -1;
            power = g_app->m_nShotPower;
            gauge = g_app->m_nGauge;
            chara = g_app->m_nChara;
            style = g_app->m_nStyle;
        }
    };
    test::RunGame(o);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(score, 12340);
    EXPECT_EQ(lives, 5);
    EXPECT_EQ(playerLives, 5);
    EXPECT_EQ(power, 2);
    EXPECT_EQ(gauge, 77);
    EXPECT_EQ(chara, 0);
    EXPECT_EQ(style, 1);
}

// Each case starts a stage on frame 1, sets replay state on frame 10 while it runs, leaves on
// frame 20 and looks at the result on frame 22, the last frame.
TEST_F(ReplayStage, LeavingAStageClearsTheReplayStateWhetherAReplayRanOrNot) {
    test::WriteStageData();
    struct Case {
        const char* what;
        bool replay;
        bool gameOver;  // else back to the title
    } cases[] = {{"a replay, back to the title", true, false}, {"a normal play, game over", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No check expects -1, so a run that never gets to frame 22 fails.
        int appReplay = -1, keyReplay = -1, position = -1, scene = -1;
        test::RunOptions o;
        o.maxFrames = 22;
        o.script = [&](kit::HeadlessBackend&, uint64_t f) {
            if (f == 1) {
                test::StartNewGame(0);
                if (c.replay) {
                    g_app->m_DemoData.m_anSnapshot[2] = 3;  // lives, as a new game has them
                    g_app->m_bReplay = 1;
                }
            }
            if (f == 10) {
                // Reachable only through the key input: whatever left it on.
                g_app->m_KeyInput.m_bReplay = 1;
                // In the normal play g_app->m_bReplay was never set, so a clean-up that depended
                // on it would leave this 17 and the key input's flag behind.
                g_app->m_DemoData.m_nReplayPos = 17;
            }
            if (f == 20) {
                if (c.gameOver) {
                    // A life count below zero ends the game and leads to scene 8; the return to
                    // the title leads to scene 0.
                    g_app->GetPlayer()->m_nLife = -1;
                } else {
                    g_app->RequestReturnToTitle();
                }
            }
            if (f == 22) {
                appReplay = g_app->m_bReplay;
                keyReplay = g_app->m_KeyInput.m_bReplay;
                position = g_app->m_DemoData.m_nReplayPos;
                scene = g_app->m_ScreenTransition.GetSceneSwitcher()->GetCurrentNumber();
            }
        };
        test::RunGame(o);
        EXPECT_EQ(scene, c.gameOver ? 8 : 0);
        EXPECT_EQ(appReplay, 0);
        EXPECT_EQ(keyReplay, 0);
        EXPECT_EQ(position, 0);
    }
}

}  // namespace
