// The program end to end on the headless backend: start-up, the frame loop,
// the ways it ends, and what it leaves in savedata.dat.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "CAppMain.h"
#include "CManagedObject.h"
#include "CMyMenu.h"
#include "Platform.h"
#include "StopRequest.h"
#include "support/GameHarness.h"
#include "support/Helper.h"

using test::RunGame;
using test::RunOptions;

namespace {
RunOptions PressEscAt(uint64_t frame) {
    RunOptions o;
    o.script = [frame](kit::HeadlessBackend& b, uint64_t f) { b.SetKey(test::kEsc, f >= frame); };
    return o;
}
}  // namespace

TEST(AppShell, EscWithoutSaveDataWritesTheDefaultFile) {
    test::TempDir dir("esc");
    test::WriteMinimalData();
    kit::HeadlessBackend* b = RunGame(PressEscAt(5));
    // Esc pressed in frame 5 ends the loop before that frame is drawn.
    EXPECT_EQ(b->PresentedFrames(), 4u);
    EXPECT_EQ(b->WindowCaption(), "Tolvernquist");
    EXPECT_EQ(b->WindowClass(), "Drevik");
    EXPECT_EQ(b->WindowWidth(), 640);
    EXPECT_EQ(b->WindowHeight(), 480);
    std::string saved = test::ReadFile("savedata.dat");
    EXPECT_EQ(saved.size(), 433u);
    EXPECT_EQ(saved, test::DefaultSaveData());
    EXPECT_FALSE(test::FileExists("demo.dat"));
    // Nothing else is left beside it, whatever the save wrote on its way.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(".")) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"data", "savedata.dat"}));
}

TEST(AppShell, FlagAIsSetAtEveryStartAndPostedVersionIsZeroed) {
    test::TempDir dir("flags");
    test::WriteMinimalData();
    std::string file = test::DefaultSaveData();
    file[4] = 0;                    // flags A element 0 cleared
    file[14] = 7;                   // posted version 7
    test::WriteFile("savedata.dat", file);
    RunGame(PressEscAt(2));
    EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
}

// Started from a folder without data/: the load-failure line first, as it
// stands, then where the game looked and where it runs from, both also in a box.
TEST(AppShell, MissingPointerEndsAtOnceButStillSaves) {
    test::TempDir dir("nopointer");
    std::vector<std::string> debug;
    SetDebugObserver([&](const std::string& line) { debug.push_back(line); });
    kit::HeadlessBackend* b = RunGame(RunOptions{});
    SetDebugObserver(nullptr);
    EXPECT_EQ(b->PumpedFrames(), 0u);
    const std::string failure = "CAppMainで、data/images/pointer.bmpの読み込みに失敗しました。:1";
    const std::string where = "Tolvernquist looked for data/ in " + std::filesystem::current_path().string() +
                              "; start it from the folder that holds data/ (bash scripts/play.sh does that).";
    ASSERT_EQ(debug.size(), 2u);
    EXPECT_EQ(debug[0], failure);
    EXPECT_EQ(debug[1], where);
    ASSERT_EQ(b->MessageBoxes().size(), 1u);
    EXPECT_EQ(b->MessageBoxes()[0].text, failure + "\n" + where);
    EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
}

TEST(AppShell, NoDisplayShowsTheMessageAndEndsInOrder) {
    test::TempDir dir("novideo");
    test::WriteMinimalData();
    RunOptions o;
    o.video = false;
    kit::HeadlessBackend* b = RunGame(o);
    ASSERT_EQ(b->MessageBoxes().size(), 1u);
    EXPECT_EQ(b->MessageBoxes()[0].caption, "DirectDrawが見つかりません");
    EXPECT_EQ(b->MessageBoxes()[0].text, "DirectDrawが見つからないの（：：）\nDirectX5以上をインストールしてくださいな。");
    EXPECT_EQ(b->PumpedFrames(), 0u);
    EXPECT_EQ(test::ReadFile("savedata.dat").size(), 433u);
}

TEST(AppShell, CloseBoxEndsTheLoopAndSaves) {
    test::TempDir dir("close");
    test::WriteMinimalData();
    RunOptions o;
    o.maxFrames = 30;  // the harness presses the close box in frame 30
    kit::HeadlessBackend* b = RunGame(o);
    EXPECT_EQ(b->PumpedFrames(), 30u);
    EXPECT_EQ(b->PresentedFrames(), 29u);
    EXPECT_FALSE(b->WindowOpen());
    EXPECT_EQ(test::ReadFile("savedata.dat").size(), 433u);
}

TEST(AppShell, EachFrameWaitsOnePeriodOnTheVirtualClock) {
    test::TempDir dir("clock");
    test::WriteMinimalData();
    RunOptions o;
    o.maxFrames = 61;
    uint64_t before = 0;
    int checked = 0;
    std::vector<int> rates;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        // The rate read now is the one the last frame waited at.
        const int fps = g_app->m_FrameTimer.GetFPS();
        if (f >= 2) {
            EXPECT_EQ(b.MicroTicks() - before, 1000000u / static_cast<unsigned>(fps)) << "frame " << f;
            ++checked;
            if (rates.empty() || rates.back() != fps) rates.push_back(fps);
        }
        before = b.MicroTicks();
    };
    RunGame(o);
    EXPECT_EQ(checked, 60);
    EXPECT_FALSE(rates.empty());
}

TEST(AppShell, CommandLineChoosesTheScreen) {
    struct Case {
        std::vector<std::string> args;
        bool fullScreen;
    } cases[] = {
        {{}, false},      {{"-w"}, false}, {{"-W"}, false}, {{"-x"}, false},
        {{"-f"}, true},   {{"-F"}, true},  {{" -F"}, false}, {{"-F", "-W"}, true},
        {{"F"}, false},
    };
    for (const Case& c : cases) {
        test::TempDir dir("args");
        test::WriteMinimalData();
        RunOptions o;
        o.args = c.args;
        o.maxFrames = 2;
        int checked = -1;
        bool full = false;
        o.script = [&](kit::HeadlessBackend& b, uint64_t) {
            checked = g_app->m_Menu.GetCheckedItem();
            full = b.IsFullScreen();
        };
        RunGame(o);
        std::string name = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(full, c.fullScreen) << name;
        EXPECT_EQ(checked, c.fullScreen ? CMyMenu::kFullScreen : 0) << name;
    }
}

TEST(AppShell, StageIndexIs99WhileTheOpeningRuns) {
    test::TempDir dir("stage99");
    test::WriteMinimalData();
    RunOptions o;
    o.maxFrames = 5;
    int stage = -1;
    int scene = -1;
    o.script = [&](kit::HeadlessBackend&, uint64_t f) {
        if (f == 4) stage = g_app->m_nStage;
    };
    RunGame(o);
    EXPECT_EQ(stage, 99);
    (void)scene;
}

TEST(AppShell, MenuExitAsksAndOnlyYesEnds) {
    test::TempDir dir("menuexit");
    test::WriteMinimalData();
    RunOptions o;
    o.maxFrames = 40;
    o.script = [](kit::HeadlessBackend& b, uint64_t f) {
        if (f == 3) b.QueueMessageBoxAnswer(kit::kIdNo), b.PostCommand(CMyMenu::kExit);
        if (f == 6) b.QueueMessageBoxAnswer(kit::kIdYes), b.PostCommand(CMyMenu::kExit);
    };
    kit::HeadlessBackend* b = RunGame(o);
    ASSERT_EQ(b->MessageBoxes().size(), 2u);
    EXPECT_EQ(b->MessageBoxes()[0].caption, "終了確認");
    EXPECT_EQ(b->MessageBoxes()[0].text, "Tolvernquistを終了しますか？");
    EXPECT_EQ(b->PumpedFrames(), 6u);
}

// A logout or a service manager may send its stop again and again while the
// game shuts down: once the program holds the signals (as its main does),
// none of them changes the end, wherever it falls. The run is a process of
// its own: one stop, then a stop every millisecond, until it has exited.
TEST(AppShell, StopSignalsDuringTheShutdownChangeNothing) {
    if (test::ChildArgument()) {
        kit::HoldStopSignalsUntilExit();
        test::RunOptions o;
        o.maxFrames = 40;
        o.script = [](kit::HeadlessBackend&, uint64_t f) {
            if (f != 5) return;
            raise(SIGTERM);
            std::thread([] {
                const pid_t self = getpid();
                for (unsigned i = 0;; ++i) {
                    kill(self, i % 3 == 0 ? SIGTERM : i % 3 == 1 ? SIGINT : SIGHUP);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }).detach();
        };
        EXPECT_EQ(test::RunGame(o)->PumpedFrames(), 5u);
        return;
    }
    test::TempDir dir("stopagain");
    test::WriteMinimalData();
    // The guard's folder must leave room for a socket address.
    char runtime[] = "/tmp/stopagain-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = before ? before : "";
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    const int rc = test::RunThisTestApart("child");
    if (before) setenv("XDG_RUNTIME_DIR", kept.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
    int guardFiles = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(runtime))
        guardFiles += e.path().extension() == ".lock" || e.path().extension() == ".sock";
    EXPECT_EQ(guardFiles, 0);
    std::filesystem::remove_all(runtime);
}

TEST(AppShell, AGameEndedInsideAStageLeavesNoObjectsBehind) {
    test::TempDir dir("stage-exit");
    if (!test::LinkGameData()) GTEST_SKIP() << "the game's data has not been built";
    RunOptions o;
    o.maxFrames = 400;
    size_t during = 0;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        // Through the opening and the title into stage 1, then quit from it.
        b.SetKey(test::kEnter, f % 20 == 0 && f < 200);
        b.SetKey(test::kZ, f > 200);
        if (f == 390) during = CManagedObject::LiveCount();
        b.SetKey(test::kEsc, f == 395);
    };
    RunGame(o);
    EXPECT_GT(during, 0u);
    EXPECT_EQ(CManagedObject::LiveCount(), 0u);
}

// SIGTERM (a logout), SIGINT (Ctrl+C) and SIGHUP (the session gone) end the
// run the orderly way wherever it stands: in the frame loop, the loop ends
// at its next pump; in a dialog, the dialog ends as its close box ends it and
// the loop ends behind it; a box asked meanwhile answers as Esc would without
// waiting for anyone. The save is written either way.
TEST(AppShell, StopSignalsEndTheRunInOrder) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        for (bool inDialog : {false, true}) {
            test::TempDir dir("stopsignal");
            test::WriteMinimalData();
            int boxAnswer = 0;
            RunOptions o;
            o.maxFrames = 40;
            o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
                if (f != 5) return;
                if (!inDialog) {
                    raise(sig);
                    return;
                }
                b.QueueDialog({[&](kit::CDialog&) {
                                   raise(sig);
                                   boxAnswer = ShowMessageBox("終了確認", "?", kit::kMbYesNo);
                               },
                               kit::HeadlessBackend::Click(1)});
                b.PostCommand(CMyMenu::kVersion);
            };
            kit::HeadlessBackend* b = RunGame(o);
            const std::string what = std::to_string(sig) + (inDialog ? " in the dialog" : " in the frame loop");
            EXPECT_EQ(b->PumpedFrames(), 5u) << what;
            EXPECT_EQ(b->PresentedFrames(), 4u) << what;
            EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData()) << what;
            EXPECT_FALSE(b->WindowOpen()) << what;
            if (inDialog) {
                ASSERT_EQ(b->Dialogs().size(), 1u) << what;
                EXPECT_EQ(b->Dialogs()[0].result, kit::kIdCancel) << what;
                EXPECT_EQ(boxAnswer, kit::kIdNo) << what;
                EXPECT_TRUE(b->MessageBoxes().empty()) << what;
            }
        }
    }
    // Outside a run the signals are the system's again: the scope put back
    // what it found, and a new run starts with no request pending.
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    test::TempDir dir("afterstop");
    test::WriteMinimalData();
    RunOptions o;
    o.maxFrames = 6;
    EXPECT_EQ(RunGame(o)->PumpedFrames(), 6u);
}
