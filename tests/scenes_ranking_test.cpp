// The ranking view and the ranking name entry end to end: the real program on
// the headless backend with the game's data, a savedata.dat written for the
// test, scripted buttons, and the presented pictures and the saved file read
// back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CByteArchive.h"
#include "CMyMenu.h"
#include "CSaveData.h"
#include "CSeneRanking.h"
#include "CSeneRankingEntry.h"
#include "Platform.h"
#include "support/GameHarness.h"
#include "support/SceneProbe.h"

namespace {

CSceneSwitcher* Switcher() { return g_app ? g_app->m_ScreenTransition.GetSceneSwitcher() : nullptr; }
int SceneNumber() { return Switcher() ? Switcher()->GetCurrentNumber() : -1; }
CSeneRanking* View() { return Switcher() ? dynamic_cast<CSeneRanking*>(Switcher()->GetCurrentScene()) : nullptr; }
CSeneRankingEntry* Entry() {
    return Switcher() ? dynamic_cast<CSeneRankingEntry*>(Switcher()->GetCurrentScene()) : nullptr;
}

struct Row {
    int score;
    std::string name;
    int stage = 0;
    int crc = 0;
};

// A savedata.dat with the given rows on top of the default ranking.
void WriteRanking(const std::vector<Row>& rows) {
    CSaveData d;
    d.Reset();
    for (size_t i = 0; i < rows.size() && i < 10; ++i) {
        d.m_anScore[i] = rows[i].score;
        d.m_aszName[i] = rows[i].name;
        d.m_anStage[i] = rows[i].stage;
        d.m_anCrc[i] = rows[i].crc;
    }
    CByteArchive a;
    a.StartWrite();
    a.SerializeObject(d);
    ASSERT_EQ(a.Save("savedata.dat"), 0);
}

// Ten rows with distinct names ("RA" to "RJ"), stages and check values, so
// that a row can be followed when it moves.
std::vector<Row> TenRows() {
    std::vector<Row> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back({100000 - 10000 * i, std::string("R") + static_cast<char>('A' + i), i % 5, 1000 + i});
    }
    return rows;
}

CSaveData ReadSave() {
    CSaveData d;
    d.LoadFile("savedata.dat");
    return d;
}

void ExpectTenRowsEverywhere(const CSaveData& s) {
    EXPECT_EQ(s.m_anVersion.size(), 10u);
    EXPECT_EQ(s.m_anChara.size(), 10u);
    EXPECT_EQ(s.m_anStyle.size(), 10u);
    EXPECT_EQ(s.m_anScore.size(), 10u);
    EXPECT_EQ(s.m_aszName.size(), 10u);
    EXPECT_EQ(s.m_anLevel.size(), 10u);
    EXPECT_EQ(s.m_anStage.size(), 10u);
    EXPECT_EQ(s.m_anCrc.size(), 10u);
}

// Buttons held in a run: each step holds one key for `hold` frames and then
// releases everything for `gap` frames.
struct KeyStep {
    int dik;
    int hold = 1;
    int gap = 11;
};
struct KeyScript {
    std::vector<KeyStep> steps;
    // The key down in frame `f` counted from the first scripted frame (0), or 0.
    int KeyAt(uint64_t f) const {
        uint64_t at = 0;
        for (const KeyStep& s : steps) {
            if (f < at + s.hold) return s.dik;
            at += s.hold + s.gap;
            if (f < at) return 0;
        }
        return 0;
    }
    uint64_t Length() const {
        uint64_t n = 0;
        for (const KeyStep& s : steps) n += s.hold + s.gap;
        return n;
    }
};
KeyScript Taps(std::initializer_list<int> keys) {
    KeyScript k;
    for (int dik : keys) k.steps.push_back({dik});
    return k;
}

const int kAllKeys[] = {test::kUp, test::kDown, test::kLeft, test::kRight, test::kZ, test::kX};
void HoldOnly(kit::HeadlessBackend& b, std::initializer_list<int> down) {
    for (int k : kAllKeys) {
        bool d = false;
        for (int x : down) d = d || x == k;
        b.SetKey(k, d);
    }
}

// Pictures from the game's data, for comparing the presented frames with.
struct Pictures {
    CFastPlane background;
    CFastPlane faces[5];
    Pictures() {
        EXPECT_EQ(background.Load("data/images/ranking_bg.bmp"), 0);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(faces[i].Load("data/images/faces/face" + std::to_string(i) + ".bmp"), 0);
        }
    }
    uint32_t Bg(int x, int y) const { return background.GetPixelARGB(x, y) & 0xFFFFFF; }
};

// Pixels of the w x h rectangle at (x, y) that differ from the background.
int Drawn(const std::vector<uint32_t>& frame, const Pictures& p, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) n += (frame[j * 640 + i] & 0xFFFFFF) != p.Bg(i, j);
    }
    return n;
}

// Pixels of the 72 x 72 face place at (88, top) that are not face `k` keyed
// over the background.
int FaceMismatches(const std::vector<uint32_t>& frame, const Pictures& p, int top, int k, int rows = 72) {
    const CFastPlane& face = p.faces[k];
    int n = 0;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < 72; ++i) {
            uint32_t f = face.GetPixelARGB(i, j) & 0xFFFFFF;
            uint32_t want = f == 0xFF00FF ? p.Bg(88 + i, top + j) : f;  // magenta is the key
            n += (frame[(top + j) * 640 + 88 + i] & 0xFFFFFF) != want;
        }
    }
    return n;
}

bool Near(uint32_t rgb, int r, int g, int b) {
    return std::abs(static_cast<int>(rgb >> 16 & 255) - r) <= 8 && std::abs(static_cast<int>(rgb >> 8 & 255) - g) <= 8 &&
           std::abs(static_cast<int>(rgb & 255) - b) <= 8;
}

class RankingScenes : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::make_unique<test::TempDir>("ranking");
        ASSERT_TRUE(test::LinkGameData()) << "the data build has not run";
        SetDebugObserver([this](const std::string& line) { debug.push_back(line); });
    }
    void TearDown() override {
        SetDebugObserver(nullptr);
        dir.reset();
    }

    // Opens the title in frame 1 and the ranking view from it in frame 2, as
    // the title's cancel button does; `each` runs from frame 3 on with the
    // frame counted from 0.
    kit::HeadlessBackend* RunView(uint64_t frames, std::function<void(kit::HeadlessBackend&, uint64_t)> each) {
        test::RunOptions o;
        o.maxFrames = frames + 2;
        o.script = [each](kit::HeadlessBackend& b, uint64_t f) {
            if (f == 1) {
                Switcher()->ChangeScene(0);
            } else if (f == 2) {
                Switcher()->EnterScene(9);
            } else if (each) {
                each(b, f - 3);
            }
        };
        return test::RunGame(o);
    }

    // Sets the play state of a finished game in frame 1 and asks for the name
    // entry, as the scenes that end a game do; `each` runs from frame 2 on
    // with the frame counted from 0.
    kit::HeadlessBackend* RunEntry(int score, int stage, uint64_t frames,
                                   std::function<void(kit::HeadlessBackend&, uint64_t)> each,
                                   int level = 2) {
        test::RunOptions o;
        o.maxFrames = frames + 1;
        o.script = [=](kit::HeadlessBackend& b, uint64_t f) {
            if (f == 1) {
                g_app->m_nScore = score;
                g_app->m_nStage = stage;
                g_app->m_nLevel = level;
                g_app->m_nChara = 0;
                g_app->m_nStyle = 0;
                Switcher()->ChangeScene(10);
            } else if (each) {
                each(b, f - 2);
            }
        };
        return test::RunGame(o);
    }

    // Runs the name entry with a key script and returns the codes, the cursor
    // and the scene number seen once the script is over.
    struct EntryResult {
        std::vector<int> codes;
        int cursor = -1;
        int scene = -1;
    };
    EntryResult RunEntryKeys(const KeyScript& keys) {
        EntryResult r;
        RunEntry(60000, 2, keys.Length() + 1, [&](kit::HeadlessBackend& b, uint64_t f) {
            int k = keys.KeyAt(f);
            HoldOnly(b, {});
            if (k) b.SetKey(k, true);
            if (f == keys.Length()) {
                r.scene = SceneNumber();
                if (CSeneRankingEntry* e = Entry()) {
                    r.cursor = e->m_nCursor;
                    for (int p = 0; p < 8; ++p) r.codes.push_back(e->m_acCode[p]);
                }
            }
        });
        return r;
    }

    std::unique_ptr<test::TempDir> dir;
    std::vector<std::string> debug;
};

// ---------------------------------------------------------------- the view

TEST_F(RankingScenes, ViewOpensOnTheTopPageFromTheTitle) {
    WriteRanking(TenRows());
    int scene = -1, firstRow = -1, fps = 0;
    bool pointerShown = false;
    std::vector<int> stack;
    RunView(1, [&](kit::HeadlessBackend&, uint64_t f) {
        if (f != 0) return;
        scene = SceneNumber();
        stack = Switcher()->GetStack();
        if (View()) firstRow = View()->m_nFirstRow;
        fps = g_app->m_FrameTimer.GetFPS();
        pointerShown = g_app->m_CursorLayer.IsShown() && !g_app->m_CursorLayer.IsPointerHidden();
    });
    EXPECT_EQ(scene, 9);
    EXPECT_EQ(stack, std::vector<int>{0});
    EXPECT_EQ(firstRow, 0);
    EXPECT_EQ(fps, 30);
    EXPECT_TRUE(pointerShown);
    EXPECT_TRUE(debug.empty());
}

TEST_F(RankingScenes, ViewHeldKeysScrollOneRowAtOnceThenEveryTenFrames) {
    WriteRanking(TenRows());
    std::vector<int> rows;
    RunView(60, [&](kit::HeadlessBackend& b, uint64_t f) {
        HoldOnly(b, {f < 45 ? test::kDown : test::kUp});
        if (View()) rows.push_back(View()->m_nFirstRow);
    });
    // rows[f] is read before frame f moves: down moves in frames 0, 10, 20,
    // 30 and 40 and stops at 5; up, held from frame 45 (counter at 5 then),
    // first moves once the counter has come round in frame 50.
    ASSERT_GE(rows.size(), 60u);
    EXPECT_EQ(rows[1], 1);
    EXPECT_EQ(rows[10], 1);
    EXPECT_EQ(rows[11], 2);
    EXPECT_EQ(rows[21], 3);
    EXPECT_EQ(rows[31], 4);
    EXPECT_EQ(rows[41], 5);
    EXPECT_EQ(rows[45], 5);
    EXPECT_EQ(rows[50], 5);
    EXPECT_EQ(rows[51], 4);
}

TEST_F(RankingScenes, ViewScrollAndPageKeys) {
    WriteRanking(TenRows());
    struct Case {
        int start;
        std::vector<int> held;  // held in the one frame
        int expected;
        int counter;            // the repeat counter afterwards
    } cases[] = {
        {2, {test::kUp, test::kDown}, 2, 2},  // up then down: no net move, two steps
        {0, {test::kUp, test::kDown}, 1, 1},  // only down can move
        {5, {test::kDown}, 5, 0},             // the held keys stop at the last page
        {0, {test::kUp}, 0, 0},
        {3, {test::kLeft}, 3, 0},
        {3, {test::kRight}, 8, 0},
        {4, {test::kRight}, 9, 0},
        {5, {test::kRight}, 5, 0},
        {5, {test::kLeft}, 0, 0},
        {9, {test::kLeft}, 4, 0},
        {9, {test::kUp}, 8, 1},
        {8, {test::kDown}, 8, 0},
    };
    for (const Case& c : cases) {
        int after = -1, counter = -1;
        RunView(2, [&](kit::HeadlessBackend& b, uint64_t f) {
            if (!View()) return;
            if (f == 0) {
                View()->m_nFirstRow = c.start;
                for (int k : c.held) b.SetKey(k, true);
            } else if (f == 1) {
                HoldOnly(b, {});
                after = View()->m_nFirstRow;
                counter = View()->m_RepeatCount.Get();
            }
        });
        EXPECT_EQ(after, c.expected) << "start " << c.start << " keys " << c.held.size() << "/" << c.held[0];
        EXPECT_EQ(counter, c.counter) << "start " << c.start;
    }
}

TEST_F(RankingScenes, ViewDrawsLabelsFacesNamesAndScores) {
    std::vector<Row> rows = TenRows();
    rows[0] = {1234567890, "ABCDEFGHIJ", -1};
    rows[1] = {0, std::string("h\x82\xa0g[", 5), 5};
    rows[2] = {7, "", 1};
    rows[3] = {12, "g", 2};
    rows[4] = {120000, "SOTIKA", 3};
    WriteRanking(rows);
    Pictures pic;
    std::vector<uint32_t> page0, page1;
    RunView(8, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 3) page0 = b.LastFrame();  // frame 2 drawn: arrow alpha 64
        if (f == 4) b.SetKey(test::kRight, true);
        if (f == 6) page1 = b.LastFrame();
    });
    ASSERT_EQ(page0.size(), 640u * 480u);
    ASSERT_EQ(page1.size(), 640u * 480u);
    auto cell = [&](const std::vector<uint32_t>& fr, int r, int p) { return Drawn(fr, pic, 176 + 32 * p, 96 + 72 * r + 16, 32, 48); };
    auto digit = [&](const std::vector<uint32_t>& fr, int r, int place) {
        return Drawn(fr, pic, 600 - 24 * place, 96 + 72 * r + 20, 24, 32);
    };

    // Row 0: eight of the ten letters, ten digits, face 0 for stage -1.
    for (int p = 0; p < 8; ++p) EXPECT_GT(cell(page0, 0, p), 0) << "place " << p;
    for (int place = 0; place < 10; ++place) EXPECT_GT(digit(page0, 0, place), 0) << "place " << place;
    // Row 1: 'h' and the Shift-JIS pair stay blank, 'g' and '[' are letters; score 0 shows one "0".
    EXPECT_EQ(cell(page0, 1, 0), 0);
    EXPECT_EQ(cell(page0, 1, 1), 0);
    EXPECT_EQ(cell(page0, 1, 2), 0);
    EXPECT_GT(cell(page0, 1, 3), 0);
    EXPECT_GT(cell(page0, 1, 4), 0);
    EXPECT_EQ(cell(page0, 1, 5), 0);
    EXPECT_GT(digit(page0, 1, 0), 0);
    EXPECT_EQ(digit(page0, 1, 1), 0);
    // Row 2: an empty name; score 7 has no leading zeros.
    for (int p = 0; p < 8; ++p) EXPECT_EQ(cell(page0, 2, p), 0);
    EXPECT_GT(digit(page0, 2, 0), 0);
    EXPECT_EQ(digit(page0, 2, 1), 0);
    EXPECT_GT(digit(page0, 3, 1), 0);
    EXPECT_EQ(digit(page0, 3, 2), 0);
    // Rank labels of rows 0 to 4.
    for (int r = 0; r < 5; ++r) EXPECT_GT(Drawn(page0, pic, 16, 96 + 72 * r + 24, 68, 32), 0) << "row " << r;

    // Faces by the stage column: -1 -> 0, 5 -> 4, 1 -> 1, 2 -> 2, 3 -> 3.
    const int faceOfRow[5] = {0, 4, 1, 2, 3};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(FaceMismatches(page0, pic, 96 + 72 * r, faceOfRow[r]), 0) << "row " << r;
        EXPECT_GT(FaceMismatches(page0, pic, 96 + 72 * r, (faceOfRow[r] + 1) % 5), 0) << "row " << r;
    }

    // Arrows: on the top page only the down arrow.
    EXPECT_EQ(Drawn(page0, pic, 608, 82, 32, 14), 0);
    EXPECT_GT(Drawn(page0, pic, 608, 440, 32, 20), 0);

    // Page two (rows 5 to 9): labels 6th to 10th, faces of stages 0 to 4, only the up arrow.
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(FaceMismatches(page1, pic, 96 + 72 * r, (5 + r) % 5), 0) << "row " << 5 + r;
        EXPECT_GT(cell(page1, r, 0), 0);
        EXPECT_GT(cell(page1, r, 1), 0);
        EXPECT_EQ(cell(page1, r, 2), 0);
    }
    EXPECT_GT(Drawn(page1, pic, 608, 82, 32, 14), 0);
    EXPECT_EQ(Drawn(page1, pic, 608, 440, 32, 20), 0);
}

TEST_F(RankingScenes, ViewFromRowEightShowsTwoRowsAndEmptyPlaces) {
    WriteRanking(TenRows());
    Pictures pic;
    std::vector<uint32_t> frame;
    RunView(4, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 0) View()->m_nFirstRow = 3;
        if (f == 1) b.SetKey(test::kRight, true);
        if (f == 3) frame = b.LastFrame();
    });
    ASSERT_EQ(frame.size(), 640u * 480u);
    EXPECT_GT(Drawn(frame, pic, 0, 96, 640, 144), 0);
    // Everything below the second row is the background, the up arrow aside.
    EXPECT_EQ(Drawn(frame, pic, 0, 240, 600, 240), 0);
}

TEST_F(RankingScenes, ViewLeavesForANewTitleOnOkOrCancel) {
    WriteRanking(TenRows());
    for (int key : {test::kZ, test::kEnter, test::kX, test::kSpace}) {
        int sceneAfter = -1;
        bool guarded = false, transition = false;
        std::vector<int> stack{-1};
        RunView(3, [&](kit::HeadlessBackend& b, uint64_t f) {
            b.SetKey(key, f == 1);
            if (f == 2) {
                sceneAfter = SceneNumber();
                stack = Switcher()->GetStack();
                transition = g_app->m_ScreenTransition.IsRunning();
                guarded = g_app->m_MouseInput.IsGuarded();
            }
        });
        EXPECT_EQ(sceneAfter, 0) << key;
        EXPECT_TRUE(stack.empty()) << key;
        EXPECT_TRUE(transition) << key;
        EXPECT_TRUE(guarded) << key;
    }
    // The ranking itself is left as it was.
    CSaveData s = ReadSave();
    EXPECT_EQ(s.m_aszName[3], "RD");
    EXPECT_EQ(s.m_anScore[9], 10000);
}

TEST_F(RankingScenes, TitleCancelOpensTheViewAndOkBringsBackANewTitle) {
    WriteRanking(TenRows());
    test::SoundProbe sounds;
    std::map<uint64_t, int> scene;
    std::map<uint64_t, std::vector<uint32_t>> frames;
    std::vector<int> stack{-1};
    int scoreAfter = -1;
    test::RunOptions o;
    o.maxFrames = 60;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        sounds.SetFrame(f);
        if (f == 1) Switcher()->ChangeScene(0);
        b.SetKey(test::kX, f == 3);   // the title's cancel button
        b.SetKey(test::kZ, f == 30);  // OK in the view
        scene[f] = SceneNumber();
        if (f == 20) g_app->m_nScore = 777;
        if (f == 31) {
            scoreAfter = g_app->m_nScore;  // the new title's new-game reset
            stack = Switcher()->GetStack();
        }
        if (f == 31 || f == 32) frames[f - 1] = b.LastFrame();
    };
    test::RunGame(o);
    EXPECT_EQ(scene[4], 9);
    EXPECT_EQ(scene[30], 9);
    EXPECT_EQ(scene[31], 0);
    EXPECT_TRUE(stack.empty());
    EXPECT_EQ(scoreAfter, 0);
    EXPECT_EQ(test::GuessEffect(frames[30], frames[31]), 19);
    // The title music runs on through the view.
    EXPECT_TRUE(sounds.Music(3, 3, false).empty());
}

TEST_F(RankingScenes, EntryRestartsTheTitleMusic) {
    WriteRanking(TenRows());
    test::SoundProbe sounds;
    test::RunOptions o;
    o.maxFrames = 6;
    o.script = [&](kit::HeadlessBackend&, uint64_t f) {
        sounds.SetFrame(f);
        if (f == 1) Switcher()->ChangeScene(0);
        if (f == 3) {
            g_app->m_nScore = 500000;
            g_app->m_nStage = 1;
            Switcher()->ChangeScene(10);
        }
    };
    test::RunGame(o);
    // Music from files (mode 0): stopped and started again from the beginning.
    EXPECT_EQ(sounds.Music(3, 3, false), std::vector<int>{0});
    EXPECT_EQ(sounds.Music(3, 3), std::vector<int>{0});
}

TEST_F(RankingScenes, ViewIgnoresMouseClicks) {
    WriteRanking(TenRows());
    int scene = -1, row = -1;
    RunView(6, [&](kit::HeadlessBackend& b, uint64_t f) {
        b.Input().mouseX = 320;
        b.Input().mouseY = 240;
        b.Input().mouseButtons = (f == 1 || f == 3 ? 1u : 0u) | (f == 2 ? 2u : 0u);
        if (f == 5) {
            scene = SceneNumber();
            row = View() ? View()->m_nFirstRow : -1;
        }
    });
    EXPECT_EQ(scene, 9);
    EXPECT_EQ(row, 0);
}

TEST(RankingScenesMissingData, BackgroundFailureIsReportedAndTheSceneRuns) {
    test::TempDir dir("ranking-nodata");
    test::WriteMinimalData();
    std::vector<std::string> debug;
    SetDebugObserver([&](const std::string& line) {
        if (line.rfind("CSeneRanking", 0) == 0) debug.push_back(line);
    });
    int viewScene = -1, entryScene = -1;
    test::RunOptions o;
    o.maxFrames = 34;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 1) Switcher()->ChangeScene(0);
        if (f == 2) Switcher()->EnterScene(9);
        if (f == 4) viewScene = SceneNumber();
        b.SetKey(test::kZ, f == 5);
        if (f == 30) {  // once the view's leaving transition is over
            g_app->m_nScore = 500000;
            g_app->m_nStage = 1;
            Switcher()->ChangeScene(10);
        }
        if (f == 32) entryScene = SceneNumber();
    };
    test::RunGame(o);
    SetDebugObserver(nullptr);
    EXPECT_EQ(viewScene, 9);
    EXPECT_EQ(entryScene, 10);
    const std::string line = "CSeneRankingで、data/images/ranking_bg.bmpの読み込みに失敗しました。:1";
    ASSERT_EQ(debug.size(), 2u);
    EXPECT_EQ(debug[0], line);
    EXPECT_EQ(debug[1], line);
}

// ---------------------------------------------------------------- the entry

TEST_F(RankingScenes, EntryInsertsTheNewScoreAtItsPlace) {
    struct Case {
        int score;
        int row;       // edited row, -1: none
        int firstRow;
    } cases[] = {
        {150000, 0, 0},
        {100000, 0, 0},  // equal to the top score: above it
        {60000, 4, 0},   // equal to row 4: becomes row 4, the old row 4 row 5
        {55000, 5, 5},
        {10000, 9, 5},   // equal to the lowest: replaces it
        {10001, 9, 5},
        {9999, -1, 0},   // beats nothing: the ranking stays as it was
    };
    for (const Case& c : cases) {
        WriteRanking(TenRows());
        CSaveData mem;
        int editRow = -2, firstRow = -2;
        RunEntry(c.score, 3, 1, [&](kit::HeadlessBackend&, uint64_t f) {
            if (f != 0 || !Entry()) return;
            mem = g_app->m_SaveData;
            editRow = Entry()->m_nEditRow;
            firstRow = Entry()->m_nFirstRow;
        });
        SCOPED_TRACE("score " + std::to_string(c.score));
        EXPECT_EQ(editRow, c.row);
        EXPECT_EQ(firstRow, c.firstRow);
        ExpectTenRowsEverywhere(mem);
        std::vector<Row> old = TenRows();
        for (int i = 0; i < 10; ++i) {
            int from = c.row < 0 || i < c.row ? i : i - 1;
            if (i == c.row) {
                EXPECT_EQ(mem.m_anScore[i], c.score);
                EXPECT_EQ(mem.m_aszName[i], "SOTIKA");
                EXPECT_EQ(mem.m_anStage[i], 3);
                EXPECT_EQ(mem.m_anLevel[i], 2);
                EXPECT_EQ(mem.m_anVersion[i], 0);
                EXPECT_EQ(mem.m_anCrc[i], c.score + 2 + 3);
                continue;
            }
            EXPECT_EQ(mem.m_anScore[i], old[from].score) << "row " << i;
            EXPECT_EQ(mem.m_aszName[i], old[from].name) << "row " << i;
            EXPECT_EQ(mem.m_anStage[i], old[from].stage) << "row " << i;
            EXPECT_EQ(mem.m_anCrc[i], old[from].crc) << "row " << i;
        }
        // The file is written at the end of the run with the default name.
        CSaveData file = ReadSave();
        ExpectTenRowsEverywhere(file);
        EXPECT_EQ(file.m_anScore, mem.m_anScore);
        EXPECT_EQ(file.m_aszName, mem.m_aszName);
        EXPECT_EQ(file.m_anCrc, mem.m_anCrc);
    }
}

TEST(RankingEntryCheckValue, SumsThePlayStateAndWraps) {
    struct Case {
        int style, chara, score, level, stage, stageValueAt3;
        int32_t expected;
    } cases[] = {
        {0, 0, 120000, 2, 5, 0, 120007},
        {1, 0, 500, 4, 3, 1000, 1508},     // the stage's addend counts
        {0, 0, INT_MAX, 2, 0, 0, INT_MIN + 1},  // wraps like a 32-bit sum
        {0, 0, 100, 2, 99, 0, 201},        // no addend outside the table
        {0, 0, 100, 2, -1, 0, 101},
    };
    test::TempDir dir("ranking-crc");
    for (const Case& c : cases) {
        auto app = std::make_unique<CAppMain>();
        app->m_nStyle = c.style;
        app->m_nChara = c.chara;
        app->m_nScore = c.score;
        app->m_nLevel = c.level;
        app->m_nStage = c.stage;
        app->m_anStageValue[3] = c.stageValueAt3;
        EXPECT_EQ(CSeneRankingEntry::CheckValue(*app), c.expected) << c.score << " stage " << c.stage;
    }
}

TEST(RankingEntryName, ComposedFromTheCodesLeftOfTheCursor) {
    struct Case {
        std::vector<signed char> codes;
        int cursor;
        std::string name;
    } cases[] = {
        {{0, 1, 2}, 0, "SOTIKA"},
        {{0, 1, 2, 40}, 4, "ABCi"},
        {{40, 40, 40, 40, 40, 40, 40, 39}, 7, "SOTIKA"},
        {{39, 0}, 2, "hA"},
        {{40, 0}, 2, "iA"},
        {{38, 26, 27, 28, 29, 30, 31}, 7, "g[\\]^_`"},
        {{25, 25, 25, 25, 25, 25, 25, 39}, 7, "ZZZZZZZ"},
    };
    for (const Case& c : cases) {
        signed char codes[10];
        for (int i = 0; i < 10; ++i) codes[i] = i < static_cast<int>(c.codes.size()) ? c.codes[i] : 40;
        EXPECT_EQ(CSeneRankingEntry::ComposeName(codes, c.cursor, 0), c.name);
    }
    EXPECT_STREQ(CSeneRankingEntry::DefaultName(0), "SOTIKA");
    EXPECT_STREQ(CSeneRankingEntry::DefaultName(3), "SOTIKA");
}

TEST_F(RankingScenes, EntryCodesAndCursorFollowTheButtons) {
    WriteRanking(TenRows());
    using K = std::initializer_list<int>;
    struct Case {
        const char* what;
        K keys;
        std::vector<int> codes;  // places 0 to 7
        int cursor;
    } cases[] = {
        {"up from blank gives END", K{test::kUp}, {39, 40, 40, 40, 40, 40, 40, 40}, 0},
        {"up twice gives the last letter", K{test::kUp, test::kUp}, {38, 40, 40, 40, 40, 40, 40, 40}, 0},
        {"down from blank gives the first letter", K{test::kDown}, {0, 40, 40, 40, 40, 40, 40, 40}, 0},
        {"down from the first letter", K{test::kDown, test::kDown}, {1, 40, 40, 40, 40, 40, 40, 40}, 0},
        {"cancel on place 0 blanks it", K{test::kDown, test::kX}, {40, 40, 40, 40, 40, 40, 40, 40}, 0},
        {"cancel blanks and steps back", K{test::kZ, test::kDown, test::kX}, {40, 40, 40, 40, 40, 40, 40, 40}, 0},
        {"left stops at 0", K{test::kLeft}, {40, 40, 40, 40, 40, 40, 40, 40}, 0},
        {"right moves without END", K{test::kRight, test::kRight}, {40, 40, 40, 40, 40, 40, 40, 40}, 2},
        {"OK on blank only moves", K{test::kZ}, {40, 40, 40, 40, 40, 40, 40, 40}, 1},
        {"seven OKs reach END", K{test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ},
         {40, 40, 40, 40, 40, 40, 40, 39}, 7},
        {"right stops at 7", K{test::kRight, test::kRight, test::kRight, test::kRight, test::kRight, test::kRight,
                               test::kRight, test::kRight},
         {40, 40, 40, 40, 40, 40, 40, 40}, 7},
        {"OK at 7 on another code does nothing",
         K{test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kDown, test::kZ},
         {40, 40, 40, 40, 40, 40, 40, 40}, 7},
    };
    for (const Case& c : cases) {
        EntryResult r = RunEntryKeys(Taps(c.keys));
        EXPECT_EQ(r.scene, 10) << c.what;
        EXPECT_EQ(r.codes, c.codes) << c.what;
        EXPECT_EQ(r.cursor, c.cursor) << c.what;
    }
}

TEST_F(RankingScenes, EntryRepeatSpeedsUpWhileHeldAndSlowsWhenIdle) {
    WriteRanking(TenRows());
    std::vector<int> codes;
    std::vector<int> ends;
    RunEntry(60000, 2, 90, [&](kit::HeadlessBackend& b, uint64_t f) {
        // Held from frame 0 to 59, then released.
        HoldOnly(b, {});
        if (f < 60) b.SetKey(test::kDown, true);
        if (!Entry()) return;
        codes.push_back(Entry()->m_acCode[0]);
        ends.push_back(Entry()->m_RepeatCount.GetEnd());
    });
    // codes[f] is read before frame f moves: the changes land in frames
    // 0, 9, 17, 24, 30, 35, 39, 42, 44, 46 and from then on every frame.
    std::vector<int> changes;
    for (size_t f = 1; f < codes.size() && f <= 60; ++f) {
        if (codes[f] != codes[f - 1]) changes.push_back(static_cast<int>(f) - 1);
    }
    std::vector<int> expected = {0, 9, 17, 24, 30, 35, 39, 42, 44, 46};
    for (int f = 47; f < 60; ++f) expected.push_back(f);
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(codes[1], 0);  // down from blank: the first letter
    // From 0 at the release, every idle frame slows the repeat by one.
    ASSERT_GE(ends.size(), 85u);
    EXPECT_EQ(ends[60], 0);
    EXPECT_EQ(ends[63], 3);
    EXPECT_EQ(ends[75], 10);
    EXPECT_EQ(ends[84], 10);
}

TEST_F(RankingScenes, EntryCommitStoresTheNameSavesAndGoesToTheTitle) {
    WriteRanking(TenRows());
    // "ABC", OK onto place 3 (blank) and on to 4, END there, OK.
    KeyScript keys = Taps({test::kDown, test::kZ, test::kDown, test::kDown, test::kZ, test::kDown, test::kDown,
                           test::kDown, test::kZ, test::kZ, test::kUp, test::kZ});
    CSaveData onCommit;
    int sceneAfter = -1;
    bool guarded = true, transition = false, savedBeforeCommit = true;
    RunEntry(55000, 5, keys.Length() + 2, [&](kit::HeadlessBackend& b, uint64_t f) {
        int k = keys.KeyAt(f);
        HoldOnly(b, {});
        if (k) b.SetKey(k, true);
        if (f == 0) savedBeforeCommit = ReadSave().m_aszName[5] != "RF";
        if (f == keys.Length()) {
            sceneAfter = SceneNumber();
            guarded = g_app->m_MouseInput.IsGuarded();
            transition = g_app->m_ScreenTransition.IsRunning();
            onCommit = ReadSave();
        }
    });
    EXPECT_FALSE(savedBeforeCommit);  // the row lives in memory until the commit
    EXPECT_EQ(sceneAfter, 0);
    EXPECT_TRUE(transition);
    EXPECT_FALSE(guarded);
    ExpectTenRowsEverywhere(onCommit);
    EXPECT_EQ(onCommit.m_aszName[5], "ABCi");
    EXPECT_EQ(onCommit.m_anScore[5], 55000);
    EXPECT_EQ(onCommit.m_anStage[5], 5);
    EXPECT_EQ(onCommit.m_anCrc[5], 55000 + 2 + 5);
    EXPECT_EQ(onCommit.m_aszName[6], "RF");
    EXPECT_EQ(onCommit.m_aszName[9], "RI");
}

TEST_F(RankingScenes, EntryCommitThatCannotSaveSaysSoAtOnceAndKeepsTheOldFile) {
    WriteRanking(TenRows());
    // No file may grow past 200 bytes: the new file (over 400) cannot be written whole.
    rlimit kept {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit small = kept;
    small.rlim_cur = 200;
    auto handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    KeyScript keys = Taps({test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ});
    size_t boxesAfterCommit = 0;
    int sceneAfter = -1;
    kit::HeadlessBackend* backend = RunEntry(55000, 5, keys.Length() + 2, [&](kit::HeadlessBackend& b, uint64_t f) {
        HoldOnly(b, {});
        if (int k = keys.KeyAt(f)) b.SetKey(k, true);
        if (f == keys.Length()) {
            boxesAfterCommit = b.MessageBoxes().size();
            sceneAfter = SceneNumber();
        }
    });
    setrlimit(RLIMIT_FSIZE, &kept);
    signal(SIGXFSZ, handler);
    EXPECT_EQ(sceneAfter, 0);
    EXPECT_EQ(boxesAfterCommit, 1u);
    ASSERT_EQ(backend->MessageBoxes().size(), 2u);  // and once more at exit
    EXPECT_EQ(backend->MessageBoxes()[0].caption, "セーブに失敗しました");
    EXPECT_EQ(ReadSave().m_aszName[5], "RF");
}

TEST_F(RankingScenes, EntryEighthOkCommitsTheDefaultNameAndTheRowMovesWithItsCheckValue) {
    WriteRanking(TenRows());
    // First game: 120000 in the fifth stage cleared, all places left blank.
    KeyScript first = Taps({test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ});
    // Second game: a higher score pushes the first row down.
    KeyScript second =
        Taps({test::kDown, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ, test::kZ});
    const uint64_t secondStart = first.Length() + 20;
    int sceneAfterFirst = -1;
    CSaveData afterFirst, afterSecond;
    RunEntry(120000, 5, secondStart + second.Length() + 2, [&](kit::HeadlessBackend& b, uint64_t f) {
        HoldOnly(b, {});
        if (f < first.Length()) {
            if (int k = first.KeyAt(f)) b.SetKey(k, true);
        } else if (f == first.Length()) {
            sceneAfterFirst = SceneNumber();
            afterFirst = ReadSave();
        } else if (f == secondStart) {
            g_app->m_nScore = 130000;
            g_app->m_nStage = 2;
            g_app->m_nLevel = 3;
            Switcher()->ChangeScene(10);
        } else if (f > secondStart) {
            uint64_t g = f - secondStart - 1;
            if (g < second.Length()) {
                if (int k = second.KeyAt(g)) b.SetKey(k, true);
            } else if (g == second.Length()) {
                afterSecond = ReadSave();
            }
        }
    });
    EXPECT_EQ(sceneAfterFirst, 0);
    ExpectTenRowsEverywhere(afterFirst);
    EXPECT_EQ(afterFirst.m_aszName[0], "SOTIKA");
    EXPECT_EQ(afterFirst.m_anScore[0], 120000);
    EXPECT_EQ(afterFirst.m_anCrc[0], 120007);
    EXPECT_EQ(afterFirst.m_aszName[1], "RA");

    ExpectTenRowsEverywhere(afterSecond);
    EXPECT_EQ(afterSecond.m_aszName[0], "Aiiiiii");
    EXPECT_EQ(afterSecond.m_anScore[0], 130000);
    EXPECT_EQ(afterSecond.m_anCrc[0], 130000 + 3 + 2);
    EXPECT_EQ(afterSecond.m_anLevel[0], 3);
    EXPECT_EQ(afterSecond.m_aszName[1], "SOTIKA");
    EXPECT_EQ(afterSecond.m_anScore[1], 120000);
    EXPECT_EQ(afterSecond.m_anCrc[1], 120007);
    EXPECT_EQ(afterSecond.m_anStage[1], 5);
    EXPECT_EQ(afterSecond.m_aszName[2], "RA");
    EXPECT_EQ(afterSecond.m_aszName[9], "RH");
}

TEST_F(RankingScenes, EntryDrawsTheEditedRowWithUnderlineAndBlinkingBox) {
    WriteRanking(TenRows());
    Pictures pic;
    // Score 55000 goes to row 5: the second page, top place (y 96).
    std::vector<std::vector<uint32_t>> frames;
    RunEntry(55000, 1, 16, [&](kit::HeadlessBackend& b, uint64_t f) {
        HoldOnly(b, {});
        if (f == 1) b.SetKey(test::kDown, true);  // 'A' at place 0
        frames.push_back(b.LastFrame());
    });
    ASSERT_GE(frames.size(), 16u);
    const int y = 96;
    // frames[f] is the picture of the entry's frame f (blink value f % 10);
    // the letter set by the move of frame 2 shows from frame 3 on.
    const std::vector<uint32_t>& shown = frames[3];
    EXPECT_GT(Drawn(shown, pic, 176, y + 16, 32, 48), 0);  // the letter
    EXPECT_EQ(Drawn(shown, pic, 176 + 32 + 1, y + 17, 30, 46), 0);  // place 1 blank
    EXPECT_TRUE(Near(shown[(y + 71) * 640 + 300], 128, 128, 255));  // underline
    EXPECT_TRUE(Near(shown[(y + 70) * 640 + 32], 128, 128, 255));
    EXPECT_TRUE(Near(shown[(y + 73) * 640 + 631], 128, 128, 255));
    // The cursor box: outline of place 0, shown at blink values 0 to 7 only.
    for (int f = 0; f <= 15; ++f) {
        int blink = f % 10;
        bool box = Near(frames[f][(y + 40) * 640 + 176 + 31], 128, 255, 128) &&
                   Near(frames[f][(y + 16) * 640 + 190], 128, 255, 128);
        EXPECT_EQ(box, blink < 8) << "frame " << f;
    }
    // The edited row's face follows its stage; the other rows show their stored names.
    EXPECT_EQ(FaceMismatches(shown, pic, y, 1, 70), 0);  // the underline covers its last rows
    EXPECT_GT(Drawn(shown, pic, 176, y + 72 + 16, 32, 48), 0);  // row 6: old row 5 "RF"
    // No scroll arrows in the name entry.
    EXPECT_EQ(Drawn(shown, pic, 608, 82, 32, 14), 0);
    EXPECT_EQ(Drawn(shown, pic, 608, 440, 32, 20), 0);
}

TEST_F(RankingScenes, EntryWithoutAPlaceChangesNothingAndStillLeaves) {
    WriteRanking(TenRows());
    KeyScript keys = Taps({test::kDown, test::kUp, test::kUp, test::kZ});
    int sceneAfter = -1;
    RunEntry(100, 1, keys.Length() + 1, [&](kit::HeadlessBackend& b, uint64_t f) {
        HoldOnly(b, {});
        if (int k = keys.KeyAt(f)) b.SetKey(k, true);
        if (f == keys.Length()) sceneAfter = SceneNumber();
    });
    // down, up, up: blank -> A -> blank -> END; OK on END leaves.
    EXPECT_EQ(sceneAfter, 0);
    CSaveData s = ReadSave();
    ExpectTenRowsEverywhere(s);
    std::vector<Row> old = TenRows();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.m_aszName[i], old[i].name);
        EXPECT_EQ(s.m_anScore[i], old[i].score);
    }
}

TEST_F(RankingScenes, Screenshots) {
    std::vector<Row> rows = TenRows();
    rows[0] = {2345670, "TOLVERN", 5};
    rows[1] = {1200300, "QUIST", 3};
    WriteRanking(rows);
    RunView(6, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 5) b.SaveLastFrame("view.bmp");
    });
    KeyScript keys = Taps({test::kDown, test::kDown, test::kZ, test::kDown});
    RunEntry(64000, 2, keys.Length() + 2, [&](kit::HeadlessBackend& b, uint64_t f) {
        HoldOnly(b, {});
        if (int k = keys.KeyAt(f)) b.SetKey(k, true);
        if (f == keys.Length() - 4) b.SaveLastFrame("entry.bmp");
    });
    EXPECT_TRUE(test::FileExists("view.bmp"));
    EXPECT_TRUE(test::FileExists("entry.bmp"));
    if (const char* out = std::getenv("RANKING_SHOTS")) {
        std::system(("cp view.bmp entry.bmp '" + std::string(out) + "'").c_str());
    }
}

}  // namespace
