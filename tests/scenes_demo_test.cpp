// The demo scripts and the opening and ending scenes: the tokenizer and the
// line parser unit by unit, the scenes end to end on the headless backend
// with fixture scripts beside the real game's data, and the real scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CAppMain.h"
#include "CAudioEventLog.h"
#include "CDataFile.h"
#include "CErrorLog.h"
#include "CLineTokenizer.h"
#include "CMyMenu.h"
#include "CRasterEffect.h"
#include "CSceneEdDemo.h"
#include "CSeneDemo.h"
#include "DemoScript.h"
#include "Platform.h"
#include "support/Contrast.h"
#include "support/GameHarness.h"
#include "support/StageData.h"

namespace fs = std::filesystem;

namespace {

// ---- tokenizer ----------------------------------------------------------

TEST(LineTokenizer, KeywordsMatchByPrefixWithoutCaseAfterSeparators) {
    // The rows pin three rules: blanks, tabs and commas before the keyword are skipped, the case
    // of letters does not count, and a match needs no word end. So "#bgmFadeOut" matches "#bgm"
    // and leaves "FadeOut", which is why a parser built on this has to try longer keywords before
    // their prefixes.
    struct Case {
        const char* line;
        const char* keyword;
        bool match;
        const char* rest;  // after the keyword, or where the position stays
    } cases[] = {
        {"#bgm 5", "#bgm", true, " 5"},
        {"#BGM 5", "#bgm", true, " 5"},
        {" \t,#bgm,5", "#bgm", true, ",5"},
        {"#bgmFadeOut", "#bgm", true, "FadeOut"},
        {"#bg", "#bgm", false, "#bg"},
        {"x#bgm", "#bgm", false, "x#bgm"},
        {"  // note", "//", true, " note"},
        {"", "#wait", false, ""},
    };
    // After a match the position stands right behind the keyword, with the separator still unread:
    // " \t,#bgm,5" leaves ",5".
    for (const Case& c : cases) {
        CLineTokenizer t;
        t.Attach(c.line);
        EXPECT_EQ(t.MatchKeyword(c.keyword), c.match) << c.line;
        EXPECT_STREQ(t.GetRest(), c.rest) << c.line;
    }
}

// A number may follow separators and ends at the first character that is no digit, so "300abc"
// gives 300. A sign needs its digit at once, and a value outside the int range is refused instead
// of wrapped or clamped.
TEST(LineTokenizer, NumbersAndQuotedNames) {
    struct IntCase {
        const char* text;
        bool ok;
        int value;
    } ints[] = {
        {" 12", true, 12},      {",-7,", true, -7},           {"300abc", true, 300},
        {"abc", false, 0},      {"-", false, 0},              {"- 5", false, 0},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const IntCase& c : ints) {
        CLineTokenizer t;
        t.Attach(c.text);
        int v = 0;
        EXPECT_EQ(t.ReadInt(v), c.ok) << c.text;
        // The value is compared on success alone; what a failed read leaves in its argument is not
        // pinned here.
        if (c.ok) { EXPECT_EQ(v, c.value) << c.text; }
    }
    CLineTokenizer t;
    // In memory the name holds a backslash and an n, two characters, and both must come back as
    // they stand. The reads that follow show that the position has moved past the closing quote
    // and that the comma counts as a separator.
    t.Attach(" \"data/a b\\n.bmp\" 420,40");
    std::string name;
    ASSERT_TRUE(t.ReadQuoted(name));
    EXPECT_EQ(name, "data/a b\\n.bmp");  // no escapes inside quotes
    int x = 0, y = 0;
    EXPECT_TRUE(t.ReadInt(x) && t.ReadInt(y));
    EXPECT_EQ(x, 420);
    EXPECT_EQ(y, 40);
    // A name without quotes, one without its closing quote and an empty line are all refused.
    for (const char* bad : {"data/a.bmp", "\"unclosed", ""}) {
        t.Attach(bad);
        EXPECT_FALSE(t.ReadQuoted(name)) << bad;
    }
    // Empty quotes are a success with an empty name, unlike a line that has no quotes at all.
    t.Attach("\"\"");
    EXPECT_TRUE(t.ReadQuoted(name));
    EXPECT_EQ(name, "");
}

// A backslash and an n become one line feed. In "a\\nb" as stored with two backslashes, the first
// is followed by a backslash and stays, and the second pairs with the n. The lead byte of a
// double-byte character takes its second byte along, so 0x5C in that place is never read as an
// escape.
TEST(LineTokenizer, ExpandNewlinesKeepsDoubleByteCharacters) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\\nb", "a\nb"},
        {"\\n\\n", "\n\n"},
        {"a\\", "a\\"},
        {"a\\\\nb", "a\\\nb"},
        {"100%\\n", "100%\n"},
        // ソ is 0x83 0x5C in code page 932: its second byte is no backslash.
        {"\x83\x5Cn", "\x83\x5Cn"},
        {"\x83\x5C\\n", "\x83\x5C\n"},
        {"\x83", "\x83"},  // a lead byte cut off by the end of the line
    };
    for (const Case& c : cases) {
        std::string buf = c.in;
        // The text is rewritten in place and can only shrink. The string object keeps its old
        // size, so the result is read up to the terminating zero through c_str().
        ExpandNewlines(buf.data());
        EXPECT_EQ(std::string(buf.c_str()), c.out) << c.in;
    }
}

// ---- script lines ---------------------------------------------------------

DemoCommand Parse(const std::string& line, DemoDialect d) {
    // The parser takes a writable, zero-terminated buffer. string::copy adds no terminator, so the
    // buffer starts zeroed and its last byte is kept free; a longer line would be cut there.
    char buf[kDemoLineBuffer] = {};
    line.copy(buf, sizeof buf - 1);
    DemoCommand c;
    ParseDemoLine(buf, d, c);
    return c;
}

// Several keywords are prefixes of others ("#bg", "#bgm", "#bgmFadeOut"), so the rows also pin
// that the longest one known to the dialect wins. Numbers come through unchecked: the 300 of
// "#SetFillColor" is still 300 here and is cut to a byte later, when the scene uses it.
TEST(DemoScriptLine, EveryKeywordInBothDialects) {
    const DemoDialect O = DemoDialect::Opening, E = DemoDialect::Ending;
    struct Case {
        const char* line;
        DemoDialect dialect;
        DemoOp op;
        int v0, v1, v2;
        const char* file;
    } cases[] = {
        {"// comment", O, DemoOp::Comment, 0, 0, 0, ""},
        {"#black", O, DemoOp::Black, 0, 0, 0, ""},
        {"#bgmFadeOut", O, DemoOp::BgmFadeOut, 0, 0, 0, ""},
        {"#bgmReset", O, DemoOp::BgmReset, 0, 0, 0, ""},
        {"#bgm 4", O, DemoOp::Bgm, 4, 0, 0, ""},
        {"#bgm,\t4", O, DemoOp::Bgm, 4, 0, 0, ""},
        {"#bg \"data/x.bmp\"", O, DemoOp::Bg, 0, 0, 0, "data/x.bmp"},
        {"#music \"data/m.wav\"", O, DemoOp::Music, 0, 0, 0, "data/m.wav"},
        {"#SetFillColor 300,0,16", O, DemoOp::SetFillColor, 300, 0, 16, ""},
        {"#se 4", O, DemoOp::Se, 4, 0, 0, ""},
        {"#sound 34", O, DemoOp::Sound, 34, 0, 0, ""},
        {"#FadeIn", O, DemoOp::FadeIn, 0, 0, 0, ""},
        {"#fadeout", O, DemoOp::FadeOut, 0, 0, 0, ""},
        {"#CutIn \"c.bmp\" 420,40", O, DemoOp::CutIn, 420, 40, 0, "c.bmp"},
        {"#CutOut", O, DemoOp::CutOut, 0, 0, 0, ""},
        {"#wait 1700", O, DemoOp::Wait, 1700, 0, 0, ""},
        {"#bgmFadeIn", E, DemoOp::BgmFadeIn, 0, 0, 0, ""},
        {"#soundwait", E, DemoOp::SoundWait, 0, 0, 0, ""},
        {"#soundnext", E, DemoOp::SoundNext, 0, 0, 0, ""},
        {"#sound 43", E, DemoOp::Sound, 43, 0, 0, ""},
        {"#FadeLevel 128", E, DemoOp::FadeLevel, 128, 0, 0, ""},
        {"#wait 0", E, DemoOp::Wait, 0, 0, 0, ""},
        // The opening lacks the ending's keywords: the shorter ones match and
        // find no number, and "#FadeLevel" is no keyword at all.
        {"#bgmFadeIn", O, DemoOp::Malformed, 0, 0, 0, ""},
        {"#soundwait", O, DemoOp::Malformed, 0, 0, 0, ""},
        {"#soundnext", O, DemoOp::Malformed, 0, 0, 0, ""},
        {"#bgmx", E, DemoOp::Malformed, 0, 0, 0, ""},
        {"#wait", E, DemoOp::Malformed, 0, 0, 0, ""},
        {"#CutIn \"c.bmp\"", E, DemoOp::Malformed, 0, 0, 0, ""},
        {"#bg data/x.bmp", E, DemoOp::Malformed, 0, 0, 0, ""},
        {"#SetFillColor 1,2", E, DemoOp::Malformed, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        DemoCommand got = Parse(c.line, c.dialect);
        EXPECT_EQ(got.op, c.op) << c.line;
        // Values and file are left alone for a malformed line, as they mean nothing there. A wrong
        // op has already been reported, and comparing its values would add noise.
        if (got.op != c.op || c.op == DemoOp::Malformed) continue;
        EXPECT_EQ(got.value[0], c.v0) << c.line;
        EXPECT_EQ(got.value[1], c.v1) << c.line;
        EXPECT_EQ(got.value[2], c.v2) << c.line;
        EXPECT_EQ(got.file, c.file) << c.line;
    }
}

// Text is kept with its leading blanks, its percent signs and any "//" further in; just the
// written line break is turned into a real one. An empty line is text too, and so makes an empty
// row in the scenes.
TEST(DemoScriptLine, WhatIsNoKeywordIsShownAsText) {
    struct Case {
        const char* line;
        DemoDialect dialect;
        const char* text;
    } cases[] = {
        {"#FadeLevel 128", DemoDialect::Opening, "#FadeLevel 128"},
        {"#hello world", DemoDialect::Ending, "#hello world"},
        {"x // not a comment", DemoDialect::Ending, "x // not a comment"},
        {"", DemoDialect::Opening, ""},
        {"  indented", DemoDialect::Opening, "  indented"},
        {"two\\nrows", DemoDialect::Ending, "two\nrows"},
        {"100%s %d", DemoDialect::Opening, "100%s %d"},
    };
    for (const Case& c : cases) {
        DemoCommand got = Parse(c.line, c.dialect);
        EXPECT_EQ(got.op, DemoOp::Text) << c.line;
        EXPECT_EQ(got.text, c.text) << c.line;
    }
    // Leading blanks are skipped when looking for a keyword, so this is a comment, while "
    // indented" above keeps its blanks as text.
    EXPECT_EQ(Parse("  // blanks first", DemoDialect::Opening).op, DemoOp::Comment);
}

// The limit is on the line's bytes without its CR LF. An overlong line is neither cut nor skipped:
// the read returns false, just as at the end of the data, although "after" still follows.
TEST(DemoScriptLine, A254ByteLineIsReadAndA255ByteLineEndsTheScript) {
    CDataFile f;
    f.SetData(std::string(254, 'a') + "\r\n" + std::string(255, 'b') + "\r\nafter\r\n");
    DemoCommand c;
    ASSERT_TRUE(ReadDemoCommand(f, DemoDialect::Opening, c));
    EXPECT_EQ(c.op, DemoOp::Text);
    EXPECT_EQ(c.text.size(), 254u);
    EXPECT_FALSE(ReadDemoCommand(f, DemoDialect::Opening, c));
    // A lone CR or LF is part of the line; the last line may lack its CR LF.
    f.SetData("a\rb\nc\r\nlast");
    // New data is read from its start, although the old data had been read past its first line.
    ASSERT_TRUE(ReadDemoCommand(f, DemoDialect::Ending, c));
    EXPECT_EQ(c.text, "a\rb\nc");
    ASSERT_TRUE(ReadDemoCommand(f, DemoDialect::Ending, c));
    EXPECT_EQ(c.text, "last");
    EXPECT_FALSE(ReadDemoCommand(f, DemoDialect::Ending, c));
    // A data file that was never given any data reads as one already at its end.
    CDataFile none;
    EXPECT_FALSE(ReadDemoCommand(none, DemoDialect::Ending, c));
}

// Index 0 is the ending and 1 to 5 are the files under demo2. An index on either side of that
// range gives an empty string, not a null pointer, so the result can be used as a string without a
// check.
TEST(DemoScriptLine, ScriptTable) {
    EXPECT_STREQ(DemoScriptFile(0), "data/demo/ending.txt");
    EXPECT_STREQ(DemoScriptFile(1), "data/demo2/demo1.dat");
    EXPECT_STREQ(DemoScriptFile(5), "data/demo2/demo5.dat");
    EXPECT_STREQ(DemoScriptFile(6), "");
    EXPECT_STREQ(DemoScriptFile(-1), "");
}

// Opacity rises by 4 a row over the top 64 rows and falls the same way at the bottom: row 63 has
// 63 * 4 = 252, row 64 the full 256, and row 416 has (479 - 416) * 4 = 252. The sideways wave
// lives in the top rows alone; its swings change side and grow on the way down (1, -4, 5, -7) and
// it has died out by row 64.
TEST(DemoRaster, FadeRowsAndWave) {
    CRasterEffect r;
    FillDemoRaster(r);
    EXPECT_EQ(r.GetOpacity(0), 0);
    EXPECT_EQ(r.GetOpacity(63), 252);
    EXPECT_EQ(r.GetOpacity(64), 256);
    EXPECT_EQ(r.GetOpacity(415), 256);
    EXPECT_EQ(r.GetOpacity(416), 252);
    EXPECT_EQ(r.GetOpacity(479), 0);
    struct {
        int row, offset;
    } offsets[] = {{0, 0}, {8, 1}, {16, 0}, {25, -4}, {32, 0}, {40, 5}, {48, 0}, {56, -7}, {64, 0}, {65, 0}, {300, 0}};
    for (auto& o : offsets) EXPECT_EQ(r.GetOffset(o.row), o.offset) << o.row;
}

// One number holds both directions: up to 256 the picture is coming in and the phase is the
// opacity itself; from 272 on it is going out.
TEST(DemoCutIn, ComesInOverSixteenFramesAndFadesOverFifteen) {
    int phase = 16;
    std::vector<int> shown;
    // Each call returns the opacity for this frame and moves the phase on. From 16 the sixteenth
    // call returns 256, and the two extra calls show that it holds there.
    for (int i = 0; i < 18; ++i) shown.push_back(StepCutInPhase(phase));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(shown[i], 16 * (i + 1));
    EXPECT_EQ(shown[16], 256);  // holds once fully shown
    EXPECT_EQ(phase, 256);
    // 272 stands for an opacity of 240, so the first step out is already dimmed. The fifteenth
    // call gives 240 - 16 * 14 = 16, and the sixteenth gives 0 and puts the phase back to 0.
    phase = 272;
    shown.clear();
    for (int i = 0; i < 16; ++i) shown.push_back(StepCutInPhase(phase));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(shown[i], 240 - 16 * i);
    EXPECT_EQ(shown[15], 0);
    EXPECT_EQ(phase, 0);
}

// ---- the scenes on the headless backend --------------------------------

CSceneSwitcher* Switcher() { return g_app ? g_app->m_ScreenTransition.GetSceneSwitcher() : nullptr; }
// Gives -1 while there is no program or no scene switcher, so it can be asked at any point of a
// run.
int SceneNumber() { return Switcher() ? Switcher()->GetCurrentNumber() : -1; }
// Null when there is no switcher or when the current scene is of another type. A test that uses
// the result unchecked must ask in a frame in which that scene is known to run.
template <class T>
T* Scene() {
    return Switcher() ? dynamic_cast<T*>(Switcher()->GetCurrentScene()) : nullptr;
}

// Every line gets its CR LF, the last one too. An empty list gives an empty string, which makes a
// script that exists but holds nothing.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// What the end of a frame left behind, read at the top of the next.
struct Sample {
    // The defaults are what a frame that was never recorded shows: scene -1 matches no real scene,
    // and 256 is full brightness.
    int scene = -1;
    int brightness = 256;
    bool transition = false;
    bool guarded = false;
    int fps = 0;
    // These come from the demo scenes and keep their defaults in a frame that ended in any other
    // scene. push is the ring entry the next line goes to, oldest the first one still in use, top
    // the y of that oldest line.
    int push = -1, oldest = -1, top = 0, exit = 0, phase = 0;
    bool waiting = false;
};

// Runs the whole program against a data folder made for the test and keeps one Sample for each
// frame. A test first prepares "data", with the real data or with scripts of its own, then calls
// Run and reads samples, log, debug and the audio events afterwards.
class DemoScenes : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves dir empty and the observers unset. GoogleTest calls TearDown all the
        // same, which copes with both.
        if (!fs::exists(fs::path(TOLV_DATA_DIR) / "interface")) GTEST_SKIP() << "no data build";
        dir = std::make_unique<test::TempDir>("demo");
        CErrorLog::SetObserver([this](const std::string& line) { log.push_back(line); });
        SetDebugObserver([this](const std::string& line) { debug.push_back(line); });
        // The event log is shared by the whole process, so what an earlier test played is dropped
        // before recording starts.
        CAudioEventLog::Clear();
        CAudioEventLog::Enable(true);
    }
    void TearDown() override {
        CAudioEventLog::Enable(false);
        // The observers hold a pointer to this fixture and must be gone before it is destroyed.
        CErrorLog::SetObserver(nullptr);
        SetDebugObserver(nullptr);
        dir.reset();
    }

    // The real data, but with a data/demo of the test's own.
    void UseFixtureScripts() {
        // "data" becomes a real folder whose entries are links, so a picture that a test writes as
        // data/t.bmp stays out of the real data. data/demo is left empty, and a script that is not
        // written afterwards is the unreadable case. Making a link that is already there throws,
        // so the folder must be cleared before a second call.
        fs::create_directory("data");
        for (const auto& e : fs::directory_iterator(TOLV_DATA_DIR)) {
            if (e.path().filename() == "demo") continue;
            fs::create_directory_symlink(e.path(), fs::path("data") / e.path().filename());
        }
        fs::create_directory("data/demo");
    }
    void WriteOpening(const std::vector<std::string>& lines) { test::WriteFile("data/demo/opening.txt", Crlf(lines)); }
    void WriteEnding(const std::vector<std::string>& lines) { test::WriteFile("data/demo/ending.txt", Crlf(lines)); }

    // Runs the program; frame 1 is the opening (scene 1) unless `ending`,
    // then frame 1 opens scene 11 with the given score. samples[f] is the
    // state at the end of frame f.
    kit::HeadlessBackend* Run(uint64_t frames, std::function<void(kit::HeadlessBackend&, uint64_t)> each = {},
                              bool ending = false, int score = 0) {
        // Starting from fresh samples lets one test run the program several times without seeing
        // the frames of the run before. log and debug are not cleared and go on collecting.
        samples.assign(frames + 1, Sample{});
        test::RunOptions o;
        o.maxFrames = frames;
        o.script = [=, this](kit::HeadlessBackend& b, uint64_t f) {
            // The callback comes at the top of frame f, so it records frame f - 1, before this
            // frame's input or scene change can touch the state. The tests therefore run at least
            // one frame more than the last one they look at by number.
            if (f > 1) Record(f - 1);
            if (f == 1 && ending) {
                g_app->m_nScore = score;
                g_app->m_nChara = 0;
                Switcher()->ChangeScene(11);
            }
            // The test's own part runs after the ending has been set up, so in frame 1 it can
            // still replace the score given to Run.
            if (each) each(b, f);
        };
        return test::RunGame(o);
    }
    void Record(uint64_t f) {
        Sample& s = samples[f];
        s.scene = SceneNumber();
        s.brightness = g_app->m_FastDraw.GetBrightness();
        s.transition = g_app->m_ScreenTransition.IsRunning();
        s.guarded = g_app->m_MouseInput.IsGuarded();
        s.fps = g_app->m_FrameTimer.GetFPS();
        if (auto* d = Scene<CSeneDemo>()) {
            s.push = d->GetPushIndex();
            s.oldest = d->GetOldestIndex();
            s.top = d->GetRingTopY();
            s.exit = d->GetExitCounter();
            s.phase = d->GetCutInPhase();
            s.waiting = d->IsWaiting();
        } else if (auto* e = Scene<CSceneEdDemo>()) {
            s.push = e->GetPushIndex();
            s.oldest = e->GetOldestIndex();
            s.top = e->GetRingTopY();
            s.exit = e->GetExitCounter();
            s.phase = e->GetCutInPhase();
            s.waiting = e->IsWaiting();
        }
    }
    // The first frame that ended in `scene`, or 0.
    uint64_t FirstIn(int scene) const {
        // Sample 0 is never recorded, which leaves 0 free to mean that the scene was not reached.
        for (uint64_t f = 1; f < samples.size(); ++f)
            if (samples[f].scene == scene) return f;
        return 0;
    }
    // Names in the order they were logged. For the Fade kind the names are the actions, such as
    // "in", "out" and "stop".
    std::vector<std::string> Played(AudioEvent::Kind kind = AudioEvent::Play) const {
        std::vector<std::string> out;
        for (const AudioEvent& e : CAudioEventLog::Events())
            if (e.kind == kind) out.push_back(e.name);
        return out;
    }

    std::unique_ptr<test::TempDir> dir;
    std::vector<std::string> log, debug;
    std::vector<Sample> samples;
};

// Looks for a part of a name, so a test need not know the folder or the full file name.
bool Contains(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& x : v)
        if (x.find(s) != std::string::npos) return true;
    return false;
}

TEST_F(DemoScenes, RealOpeningPlaysFromTheFirstFrameAndEndsInTheTitle) {
    ASSERT_TRUE(test::LinkGameData());
    bool pointerHidden = false;
    Run(4000, [&](kit::HeadlessBackend&, uint64_t f) {
        // The state is read at the top of frame 2, which is what the first frame of the opening
        // left.
        if (f == 2) pointerHidden = g_app->m_CursorLayer.IsShown() && g_app->m_CursorLayer.IsPointerHidden();
    });
    EXPECT_TRUE(pointerHidden);
    EXPECT_EQ(samples[1].scene, 1);
    EXPECT_EQ(samples[1].fps, 20);
    EXPECT_EQ(samples[1].push, 1);  // the first step ran in the first frame
    EXPECT_TRUE(Contains(Played(), "opening.ogg"));
    uint64_t title = FirstIn(0);
    // 600 frames are 30 seconds at 20 frames a second. The check also catches a title that was
    // never reached (0), and it has to stop the test, because title - 1 is used as an index below.
    ASSERT_GT(title, 600u) << "the opening ended early";
    // A cut, not a transition; the mouse is guarded for the title.
    EXPECT_FALSE(samples[title].transition);
    EXPECT_TRUE(samples[title].guarded);
    EXPECT_EQ(samples[title].brightness, 256);
    EXPECT_EQ(samples[title - 1].exit, 0);  // ended by its data, not a fade
    EXPECT_TRUE(debug.empty());
    // GoogleTest evaluates the streamed part only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(DemoScenes, OpeningSkipsOnOkOrAClickWithANineFrameFade) {
    struct Case {
        const char* name;
        std::function<void(kit::HeadlessBackend&, bool)> press;
    } cases[] = {
        {"Enter", [](kit::HeadlessBackend& b, bool on) { b.SetKey(test::kEnter, on); }},
        {"Z", [](kit::HeadlessBackend& b, bool on) { b.SetKey(test::kZ, on); }},
        {"left click", [](kit::HeadlessBackend& b, bool on) { b.Input().mouseButtons = on ? 1 : 0; }},
        {"right click", [](kit::HeadlessBackend& b, bool on) { b.Input().mouseButtons = on ? 2 : 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::LinkGameData());
        // The key or button is down for two frames, yet the fade starts once, in frame 40.
        Run(60, [&](kit::HeadlessBackend& b, uint64_t f) { c.press(b, f == 40 || f == 41); });
        // The levels follow 256 - 256 * n / 10 in whole numbers, for a counter n from 2 to 9: 2
        // gives 256 - 51 = 205 and 9 gives 256 - 230 = 26. At 10 the scene is left and full
        // brightness comes back, here in frame 48.
        const int expected[] = {205, 180, 154, 128, 103, 77, 52, 26};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(samples[40 + i].brightness, expected[i]) << 40 + i;
        EXPECT_EQ(samples[47].scene, 1);
        EXPECT_EQ(samples[48].scene, 0);
        EXPECT_EQ(samples[48].brightness, 256);
        EXPECT_FALSE(samples[48].transition);
        EXPECT_TRUE(samples[48].guarded);
        // Clears the way for the next pass, which sets up "data" again. remove takes a link itself
        // and leaves what it points to.
        fs::remove("data");
    }
}

TEST_F(DemoScenes, AClickInsideTheLastScenesGuardDoesNotSkip) {
    ASSERT_TRUE(test::LinkGameData());
    Run(40, [](kit::HeadlessBackend& b, uint64_t f) {
        // The guard is set two frames before the click, so the click falls inside it.
        if (f == 20) g_app->m_MouseInput.SetGuard(15);
        b.Input().mouseButtons = f == 22 ? 1 : 0;
    });
    for (uint64_t f = 20; f < 40; ++f) EXPECT_EQ(samples[f].exit, 0) << f;
    EXPECT_EQ(samples[39].scene, 1);
}

TEST_F(DemoScenes, OpeningThatCannotBeReadLeavesAtTheFirstStep) {
    UseFixtureScripts();
    // There is no opening.txt here. The failure is reported through the debug observer, and the
    // scene still stays until the step in frame 28, then cuts to the title without a fade.
    Run(40);
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_EQ(debug[0], "CSeneDemoで、data/demo/opening.txtの読み込みに失敗しました。:1");
    EXPECT_EQ(samples[27].scene, 1);
    EXPECT_EQ(samples[28].scene, 0);
    EXPECT_FALSE(samples[28].transition);
}

TEST_F(DemoScenes, EmptyOpeningEndsAtItsFirstFrame) {
    UseFixtureScripts();
    WriteOpening({});
    Run(5);
    EXPECT_TRUE(debug.empty());
    // An empty script was read well, so its end is found by the step in frame 1, not 28 frames
    // later as with a script that cannot be read.
    EXPECT_EQ(samples[1].scene, 0);
}

TEST_F(DemoScenes, StepsEveryTwentyEightFramesAndWaitsCostTwoSteps) {
    UseFixtureScripts();
    // A step reads on through commands and comments until a line of text or a wait stops it, so
    // "one" is pushed in the very first frame. The steps then come in frames 28, 56, 84 and so on.
    WriteOpening({"// a comment", "#bgmReset", "one", "two", "#wait 0", "three", "#FadeLevel 5", "\x83\x5Cn 100%s"});
    std::vector<std::string> texts(8);
    Run(200, [&](kit::HeadlessBackend&, uint64_t f) {
        // The texts are copied out while the scene still lives; it is gone from frame 196 on.
        if (f == 190)
            for (int i = 0; i < 8; ++i) texts[i] = Scene<CSeneDemo>()->GetRingEntry(i).GetFont()->GetText();
    });
    EXPECT_EQ(samples[27].push, 1);
    EXPECT_EQ(samples[28].push, 2);     // "two"
    EXPECT_TRUE(samples[56].waiting);   // "#wait 0"
    EXPECT_FALSE(samples[84].waiting);  // this step only clears it
    EXPECT_EQ(samples[84].push, 2);
    EXPECT_EQ(samples[112].push, 3);    // "three"
    EXPECT_EQ(samples[140].push, 4);
    EXPECT_EQ(samples[168].push, 5);
    EXPECT_EQ(texts[0], "one");
    EXPECT_EQ(texts[2], "three");
    EXPECT_EQ(texts[3], "#FadeLevel 5");  // not a keyword of the opening
    // The script gives the character in code page 932; the text comes back in the encoding of this
    // source.
    EXPECT_EQ(texts[4], "ソn 100%s");  // ソ's second byte is no backslash
    // The text rises a pixel a frame and a line starts at 452 when pushed
    // on schedule; a later push after a wait starts higher.
    EXPECT_EQ(samples[1].top, 451);
    EXPECT_EQ(samples[28].top, 452 - 28);
    // The scroll did not stop for the wait. "two" joined with the top at 424, one row down at 424
    // + 28 = 452, while "three" joins two rows below 340, at 396.
    EXPECT_EQ(samples[112].top, 452 - 112);
    // The script ended at frame 196; the opening leaves at once.
    EXPECT_EQ(samples[195].scene, 1);
    EXPECT_EQ(samples[196].scene, 0);
}

TEST_F(DemoScenes, OpeningTextIsCentredAndScrollsThroughTheRaster) {
    UseFixtureScripts();
    // The black fill makes every lit pixel a glyph's. Frame 27 is the last one with the line, as
    // the step in frame 28 finds the end of the script and leaves.
    WriteOpening({"#SetFillColor 0,0,0", "MMMM"});
    kit::HeadlessBackend* b = Run(100, [](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 27) b.KeepFrames(true);
    });
    const auto& frames = b->KeptFrames();
    ASSERT_GE(frames.size(), 1u);
    // Frame 27 drew the line at y 452 - 26: its lit pixels lie around the
    // centre of the screen.
    int minX = 640, maxX = -1;
    const auto& fr = frames[0];
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (fr[y * 640 + x] & 0x00E0E0E0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    // With no lit pixel at all minX would stay at 640 and maxX at -1, and their middle would mean
    // nothing.
    ASSERT_LT(minX, maxX);
    EXPECT_NEAR((minX + maxX) / 2.0, 320.0, 4.0);
}

TEST_F(DemoScenes, EndingTextIsAlignedLeft) {
    UseFixtureScripts();
    WriteEnding({"MMMM", "#wait 100000"});
    kit::HeadlessBackend* b = Run(30, [](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 27) b.KeepFrames(true);
    }, true, 0);
    const auto& frames = b->KeptFrames();
    ASSERT_GE(frames.size(), 1u);
    int minX = 640;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (frames[0][y * 640 + x] & 0x00E0E0E0) minX = std::min(minX, x);
    EXPECT_NEAR(minX, 16, 4);
}

TEST_F(DemoScenes, LinesThatScrolledAwayAreRecycled) {
    UseFixtureScripts();
    std::vector<std::string> lines;
    // Forty lines are more than the run can use: line i comes in frame 28 * i, so the 506 frames
    // push just 19 of them and the script does not end.
    for (int i = 0; i < 40; ++i) lines.push_back("L" + std::to_string(i));
    WriteOpening(lines);
    std::string oldest, eighteenth;
    Run(28 * 18 + 2, [&](kit::HeadlessBackend&, uint64_t f) {
        if (f == 28 * 18 + 1) {
            oldest = Scene<CSeneDemo>()->GetRingEntry(0).GetFont()->GetText();
            eighteenth = Scene<CSeneDemo>()->GetRingEntry(18).GetFont()->GetText();
        }
    });
    // Line 17 is pushed with the ring top at 452 - 476 = -24: nothing goes.
    EXPECT_EQ(samples[28 * 17].top, -24);
    EXPECT_EQ(samples[28 * 17].push, 18);
    EXPECT_EQ(samples[28 * 17].oldest, 0);
    // Line 18 finds the top at -52: the oldest entry is emptied, the rest
    // move down a pitch.
    EXPECT_EQ(samples[28 * 18].top, -24);
    EXPECT_EQ(samples[28 * 18].push, 19);
    EXPECT_EQ(samples[28 * 18].oldest, 1);
    EXPECT_EQ(oldest, "");
    EXPECT_EQ(eighteenth, "L18");
}

TEST_F(DemoScenes, AFinishedFadeRunsAStepInTheOpening) {
    UseFixtureScripts();
    test::WriteFile("data/t.bmp", test::MakeBmp(640, 480, 0xFFFFFF));
    WriteOpening({"#bg \"data/t.bmp\"", "#FadeIn", "#wait 2000", "after", "#wait 100000"});
    Run(100);
    // 61 frames of 50 ms pass 3012 ms: frame 62 ends the fade and reads on.
    EXPECT_EQ(samples[61].push, 0);
    // The regular steps alone would be later. The 2000 ms wait is over by the step in frame 56,
    // which only clears it, so "after" would have come in frame 84.
    EXPECT_EQ(samples[62].push, 1);
}

TEST_F(DemoScenes, ExitFadeEndingWithAFadeLeavesInTheNextFrame) {
    UseFixtureScripts();
    test::WriteFile("data/t.bmp", test::MakeBmp(640, 480, 0xFFFFFF));
    WriteOpening({"#bg \"data/t.bmp\"", "#FadeIn", "#wait 100000"});
    // A skip in frame 54 brings the counter to 10 in frame 62, the frame
    // that ends the fade: the scene stays a frame more.
    Run(80, [](kit::HeadlessBackend& b, uint64_t f) { b.SetKey(test::kEnter, f == 54); });
    EXPECT_EQ(samples[61].scene, 1);
    EXPECT_EQ(samples[62].exit, 10);
    EXPECT_EQ(samples[62].scene, 1);
    EXPECT_EQ(samples[62].brightness, 256);
    EXPECT_EQ(samples[63].scene, 0);
}

TEST_F(DemoScenes, CutInComesInWithNoiseAndGoes) {
    UseFixtureScripts();
    test::WriteFile("data/c.bmp", test::MakeBmp(100, 80, 0x00FF00));
    WriteOpening({"#CutIn \"data/c.bmp\" 420,40", "#wait 0", "#CutOut", "#wait 100000"});
    std::vector<uint32_t> at;
    // The point lies inside the picture, which covers x 420 to 519 and y 40 to 119.
    Run(100, [&](kit::HeadlessBackend& b, uint64_t f) { at.push_back(b.PixelAt(470, 80)); });
    // at[f] is what frame f presented (at[0] is before the first frame).
    EXPECT_EQ(samples[15].phase, 256);
    // The mask keeps the top five, six and five bits of red, green and blue, so the low bits a
    // 16-bit screen drops do not count: 0xFF of green becomes 0xFC.
    EXPECT_EQ(at[16] & 0xF8FCF8, 0x00FC00u);
    EXPECT_EQ(samples[56].phase, 272);  // "#CutOut" by the third step
    EXPECT_EQ(samples[71].phase, 0);
    EXPECT_EQ(at[72], 0u);
}

// ---- the ending -----------------------------------------------------------

TEST_F(DemoScenes, EndingSkipsOnlyWithOkAndCOrAClick) {
    struct Case {
        const char* name;
        std::function<void(kit::HeadlessBackend&, bool)> press;
        bool skips;
    } cases[] = {
        {"Enter alone", [](kit::HeadlessBackend& b, bool on) { b.SetKey(test::kEnter, on); }, false},
        {"Enter and C", [](kit::HeadlessBackend& b, bool on) { b.SetKey(test::kEnter, on); b.SetKey(test::kC, on); }, true},
        {"Z and C", [](kit::HeadlessBackend& b, bool on) { b.SetKey(test::kZ, on); b.SetKey(test::kC, on); }, true},
        {"click", [](kit::HeadlessBackend& b, bool on) { b.Input().mouseButtons = on ? 1 : 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::LinkGameData());
        // The keys are held for three frames from frame 30. The fade has the opening's levels: 205
        // in frame 30, 26 in frame 37 and the next scene in frame 38.
        Run(60, [&](kit::HeadlessBackend& b, uint64_t f) { c.press(b, f >= 30 && f < 33); }, true, 0);
        EXPECT_EQ(samples[1].scene, 11);
        EXPECT_EQ(samples[1].fps, 15);
        if (c.skips) {
            EXPECT_EQ(samples[30].brightness, 205);
            EXPECT_EQ(samples[37].brightness, 26);
            EXPECT_EQ(samples[38].scene, 0);  // no ranking score: a cut to the title
            EXPECT_FALSE(samples[38].transition);
            EXPECT_TRUE(samples[38].guarded);
        } else {
            EXPECT_EQ(samples[59].scene, 11);
            EXPECT_EQ(samples[59].exit, 0);
        }
        fs::remove("data");
    }
}

TEST_F(DemoScenes, EndingEndsInTheNameEntryWhenTheScoreRanks) {
    ASSERT_TRUE(test::LinkGameData());
    // The score is near the top of the int range, so it beats any table entry a new save would
    // hold. A ranking score leads to scene 10 through a transition, where the title is reached by
    // a cut.
    Run(60, [](kit::HeadlessBackend& b, uint64_t f) { b.Input().mouseButtons = f == 30 ? 1 : 0; }, true,
        2000000000);
    EXPECT_EQ(samples[38].scene, 10);
    EXPECT_TRUE(samples[38].transition);
    EXPECT_EQ(samples[38].brightness, 256);
}

TEST_F(DemoScenes, EndingWithTheLowestRankedScoreGoesToTheTitle) {
    ASSERT_TRUE(test::LinkGameData());
    Run(60, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 1) {
            // The score equals the lowest one in the table, and a tie does not rank: it has to be
            // beaten. This replaces the score of 0 that Run set just before in the same frame.
            int lowest = g_app->m_SaveData.m_anScore[0];
            for (int s : g_app->m_SaveData.m_anScore) lowest = std::min(lowest, s);
            g_app->m_nScore = lowest;
        }
        b.Input().mouseButtons = f == 30 ? 1 : 0;
    }, true);
    EXPECT_EQ(samples[38].scene, 0);
}

TEST_F(DemoScenes, EndingThatCannotBeReadFadesOutAtTheFirstStep) {
    UseFixtureScripts();
    Run(60, {}, true, 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "CSceneEdDemo::OnInitでエンディングの読み込みに失敗(0)");
    EXPECT_EQ(samples[27].exit, 0);
    // The step in frame 28 only starts the exit counter at 1. It goes up by one a frame, so the
    // level 205 of counter 2 is seen in frame 29 and the title in frame 37.
    EXPECT_EQ(samples[28].exit, 1);
    EXPECT_EQ(samples[29].brightness, 205);
    EXPECT_EQ(samples[36].brightness, 26);
    EXPECT_EQ(samples[37].scene, 0);
}

TEST_F(DemoScenes, EmptyEndingFadesOverNineFrames) {
    UseFixtureScripts();
    WriteEnding({});
    Run(20, {}, true, 0);
    // The end of the empty script is found in frame 1 and the fade begins in that same frame. The
    // opening in this case leaves at once, without a fade.
    EXPECT_EQ(samples[1].brightness, 205);
    EXPECT_EQ(samples[8].brightness, 26);
    EXPECT_EQ(samples[8].scene, 11);
    EXPECT_EQ(samples[9].scene, 0);
}

TEST_F(DemoScenes, EndingFadeLevelAndFillColour) {
    UseFixtureScripts();
    test::WriteFile("data/t.bmp", test::MakeBmp(640, 480, 0xFFFFFF));
    WriteEnding({"#SetFillColor 300,0,0", "#FadeLevel 128", "#bg \"data/t.bmp\"", "#wait 100000"});
    uint32_t px = 0;
    Run(10, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 5) px = b.PixelAt(320, 240);
    }, true, 0);
    // Half of white over a fill of red 300 & 255 = 44.
    EXPECT_NEAR(static_cast<int>(px >> 16 & 0xFF), (255 * 128 + 44 * 128) / 256, 8);
    // The black part of the fill adds nothing to green: 255 * 128 / 256 = 127. Red comes to 149 by
    // the sum above. The tolerance of 8 is one step of a five-bit channel.
    EXPECT_NEAR(static_cast<int>(px >> 8 & 0xFF), 127, 8);
}

TEST_F(DemoScenes, EndingFadeLevelZeroNeverEndsItsFade) {
    UseFixtureScripts();
    test::WriteFile("data/t.bmp", test::MakeBmp(640, 480, 0xFFFFFF));
    WriteEnding({"#FadeLevel 0", "#bg \"data/t.bmp\"", "#FadeIn", "#wait 100000"});
    // Starts at a value other than the expected one, so a pixel that was never read fails the
    // test.
    uint32_t px = 1;
    Run(120, [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 110) px = b.PixelAt(320, 240);
    }, true, 0);
    EXPECT_EQ(px, 0u);  // 7 s in, still at level 0 over the black fill
}

TEST_F(DemoScenes, ScriptCommandsReachTheAudio) {
    UseFixtureScripts();
    WriteEnding({"#bgm 5", "#se 4", "#sound 34", "#soundnext", "#music \"data/sound/voice/v43_dawn.wav\"",
                 "#bgmFadeIn", "#bgmFadeOut", "#bgmReset", "#wait 100000"});
    // Three frames are enough: no line before the wait is text or a wait, so the step in frame 1
    // carries them all out.
    Run(3, {}, true, 0);
    std::vector<std::string> played = Played();
    EXPECT_TRUE(Contains(played, "ending.ogg"));
    EXPECT_TRUE(Contains(played, "v34_city.wav"));
    EXPECT_TRUE(Contains(played, "v35_"));  // "#soundnext" after 34
    EXPECT_TRUE(Contains(played, "v43_dawn.wav"));
    // "#se" flushes: the effect starts within the step, before the voice of
    // the next line, not at the end of the frame.
    auto at = [&](const std::string& part) {
        for (size_t i = 0; i < played.size(); ++i)
            if (played[i].find(part) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    // A missing name gives -1, which would pass the comparison below, so it is ruled out first.
    EXPECT_GE(at("se04_"), 0);
    EXPECT_LT(at("se04_"), at("v34_city"));
    EXPECT_EQ(Played(AudioEvent::Fade), (std::vector<std::string>{"in", "out", "stop"}));
}

TEST_F(DemoScenes, EndingWaitsForAVoiceWithBlankRows) {
    UseFixtureScripts();
    WriteEnding({"#sound 43", "#soundwait", "after", "#wait 100000"});
    std::vector<std::string> pushed;  // the text of each line as it was pushed
    std::vector<uint64_t> when;
    int lastPush = 0;
    Run(600, [&](kit::HeadlessBackend&, uint64_t f) {
        CSceneEdDemo* e = Scene<CSceneEdDemo>();
        // Until scene 11 runs there is nothing to read. Pushes are 28 frames apart, so looking
        // once a frame misses none. The 600 frames allow at most 22 of them, fewer than the ring's
        // 32 entries, so the index has not wrapped and lastPush - 1 is valid.
        if (!e || e->GetPushIndex() == lastPush) return;
        lastPush = e->GetPushIndex();
        pushed.push_back(e->GetRingEntry(lastPush - 1).GetFont()->GetText());
        when.push_back(f - 1);
    }, true, 0);
    EXPECT_TRUE(Contains(Played(), "v43_dawn.wav"));
    // While the voice plays every step pushes an empty row, 28 frames apart;
    // the line behind "#soundwait" comes once it has ended.
    ASSERT_GE(pushed.size(), 3u);
    EXPECT_EQ(pushed.back(), "after");
    for (size_t i = 0; i + 1 < pushed.size(); ++i) {
        EXPECT_EQ(pushed[i], "") << i;
        EXPECT_EQ(when[i], i == 0 ? 1u : 28u * i) << i;
    }
    // The text takes the next regular step after the last empty row; the end of the voice starts
    // no step of its own.
    EXPECT_EQ(when.back(), 28u * (pushed.size() - 1));
}

TEST_F(DemoScenes, RealEndingPlaysAt15FpsAndFadesIntoTheTitle) {
    ASSERT_TRUE(test::LinkGameData());
    Run(8000, {}, true, 0);
    EXPECT_EQ(samples[1].fps, 15);
    EXPECT_TRUE(Contains(Played(), "ending.ogg"));
    uint64_t title = FirstIn(0);
    ASSERT_GT(title, 600u);
    // The ending leaves by its fade: the last frame before the title has the counter at 9 and the
    // level 26. The opening, ended by its data, still has a counter of 0 there.
    EXPECT_EQ(samples[title - 1].exit, 9);
    EXPECT_EQ(samples[title - 1].brightness, 26);
    EXPECT_FALSE(samples[title].transition);
    EXPECT_TRUE(log.empty()) << log.front();
}

// ---- the real scripts read against their pictures ------------------------

// The script with every text line emptied: the same steps, pushes and
// pictures, with nothing written over them.
std::string WithoutText(const std::string& script, DemoDialect dialect) {
    std::string out;
    size_t at = 0;
    while (at < script.size()) {
        size_t end = script.find("\r\n", at);
        // The last line may lack its CR LF. It then ends with the data, and at moves past the
        // size, which ends the loop.
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(at, end - at);
        char buf[kDemoLineBuffer] = {};
        line.copy(buf, sizeof buf - 1);
        DemoCommand c;
        ParseDemoLine(buf, dialect, c);
        // An emptied line still parses as text, so it pushes an empty row and takes its step as
        // before. That keeps both runs alike frame by frame.
        out += (c.op == DemoOp::Text ? std::string() : line) + "\r\n";
        at = end + 2;
    }
    return out;
}

// Where the demo scene drew each of its text lines in the frame presented
// last: the entries keep their place on screen, a pixel higher each frame.
struct TextBox {
    KitRect rect;
    std::string text;
};
// Must be asked at the top of a frame, before the scene moves on. In another scene the list is
// empty.
template <class T>
std::vector<TextBox> TextBoxes(bool centred) {
    std::vector<TextBox> boxes;
    T* d = Scene<T>();
    if (!d) return boxes;
    for (int k = 0; k < 32; ++k) {
        CTextPlane& e = d->GetRingEntry((d->GetOldestIndex() + k) % 32);
        int w = 0, h = 0;
        e.GetSize(w, h);
        // Entries that were emptied or never filled have no size and are passed over, yet they
        // still take up their row.
        if (w <= 0 || h <= 0) continue;
        // The ring top has already risen a pixel since the frame was drawn, and the 1 takes that
        // back: after frame 27 the top is 425, and the line was drawn at 426.
        const int x = centred ? (640 - w) / 2 : 16, y = d->GetRingTopY() + 1 + 28 * k;
        boxes.push_back({{x, y, x + w, y + h}, e.GetFont()->GetText()});
    }
    return boxes;
}

TEST_F(DemoScenes, EveryLineOfTheRealScriptsReadsAgainstWhatIsBehindIt) {
    // A line is fully shown between the raster's fading rows (from row 65
    // down to row 415). Wherever the scripts' lines stand there, every
    // pixel their glyphs cover whole must stand out by WCAG's 4.5 : 1 from
    // what the same frame shows without the text.
    constexpr int kFirstRow = 65, kLastRow = 415, kEvery = 4;
    // The text colour as it looks on screen after the display's rounding. A pixel equal to it is
    // covered whole; the blended pixels at a glyph's edge differ and are not judged.
    const uint32_t text = test::AsShown(0xDCDCDC);
    struct Case {
        const char* file;
        int scene;
        DemoDialect dialect;
    } cases[] = {{"opening.txt", 1, DemoDialect::Opening}, {"ending.txt", 11, DemoDialect::Ending}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string script = test::ReadFile(std::string(TOLV_DATA_DIR) + "/demo/" + c.file);
        ASSERT_FALSE(script.empty());
        UseFixtureScripts();
        const bool ending = c.scene == 11;
        // Each run ends once the scene has been left.
        bool shown = false;
        // Tells whether there is nothing to look at. In the scene it notes that the scene has been
        // seen and returns false; before the scene it returns true, and once the scene has been
        // left it also ends the run.
        auto over = [&](kit::HeadlessBackend& b) {
            if (SceneNumber() == c.scene) return !(shown = true);
            if (shown) b.RequestClose();
            return true;
        };
        // The frames with the text: which line covers which pixel whole.
        std::vector<std::string> lines;
        // A text that occurs more than once shares one number, and so one worst value over all its
        // places.
        std::map<std::string, int> lineOf;
        std::map<uint64_t, std::vector<std::pair<int, uint32_t>>> glyphs;
        test::WriteFile("data/demo/" + std::string(c.file), script);
        Run(6000, [&](kit::HeadlessBackend& b, uint64_t f) {
            // over comes first so that it runs in every frame, also in those that are not sampled.
            // Reading every fourth frame keeps the work down while a line rises only four pixels
            // between samples.
            if (over(b) || (f - 1) % kEvery) return;
            auto& at = glyphs[f - 1];
            const std::vector<uint32_t>& fr = b.LastFrame();
            for (const TextBox& t : ending ? TextBoxes<CSceneEdDemo>(false) : TextBoxes<CSeneDemo>(true)) {
                auto [it, added] = lineOf.emplace(t.text, static_cast<int>(lines.size()));
                if (added) lines.push_back(t.text);
                const KitRect& r = t.rect;
                for (int y = std::max(r.top, kFirstRow); y < std::min(r.bottom, kLastRow + 1); ++y)
                    for (int x = std::max(r.left, 0); x < std::min(r.right, 640); ++x)
                        if (fr[y * 640 + x] == text) at.emplace_back(it->second, static_cast<uint32_t>(y * 640 + x));
            }
        }, ending, 0);
        // The same frames without it: each line's worst pixel.
        test::WriteFile("data/demo/" + std::string(c.file), WithoutText(script, c.dialect));
        // No contrast exceeds 21 : 1, so the first pixel checked replaces the 100.
        std::vector<double> worst(lines.size(), 100.0);
        std::vector<std::string> where(lines.size());
        std::vector<size_t> checked(lines.size(), 0);
        // Without this reset the second run would close before its scene had begun.
        shown = false;
        Run(6000, [&](kit::HeadlessBackend& b, uint64_t f) {
            if (over(b)) return;
            // The lookup depends on both runs showing the same picture in the same frame; the
            // stored pixel numbers are then read from the frame without text.
            auto it = glyphs.find(f - 1);
            if (it == glyphs.end()) return;
            const std::vector<uint32_t>& fr = b.LastFrame();
            bool saved = false;
            for (auto [line, i] : it->second) {
                // Where the bare picture has the text's own colour, the first run cannot have told
                // a glyph from the background, so the pixel is left out.
                if (fr[i] == text) continue;  // the picture's own pixel, not a glyph's
                ++checked[line];
                const double r = test::Contrast(text, fr[i]);
                if (r >= worst[line]) continue;
                worst[line] = r;
                std::ostringstream m;
                // The position is written before std::hex is set, so it stays decimal; the colour
                // is in hexadecimal.
                m << "frame " << f - 1 << " (" << i % 640 << ", " << i / 640 << ") over 0x" << std::hex << fr[i];
                where[line] = m.str();
                // Saves at most one picture for each frame. The name is the same for all frames of
                // a script.
                if (r < 4.5 && !saved) {
                    saved = true;
                    b.SaveLastFrame(std::string(TOLV_BINARY_DIR) + "/unreadable-" + c.file + ".bmp");
                }
            }
        }, ending, 0);
        size_t total = 0;
        // A line without a single checked pixel keeps its 100 and passes. The totals after the
        // loop guard against a run in which hardly any text was found.
        for (size_t l = 0; l < lines.size(); ++l) {
            total += checked[l];
            std::printf("%-12s %6.2f : 1  %s\n", c.file, worst[l], lines[l].c_str());
            EXPECT_GE(worst[l], 4.5) << lines[l] << ": " << where[l];
        }
        // The text was found: lines and the glyph pixels they cover.
        EXPECT_GT(lines.size(), 10u);
        EXPECT_GT(total, 100000u);
        // remove_all deletes the links themselves and not what they point to. The next script
        // needs the folder gone, because its links are made anew.
        fs::remove_all("data");
    }
}

}  // namespace
