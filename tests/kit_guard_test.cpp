// The single-instance guard across real processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Backend.h"
#include "CInstanceGuard.h"
#include "CMyMenu.h"
#include "headless/HeadlessBackend.h"
#include "support/GameHarness.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string TestPath(const std::string& what) {
    return "/tmp/guard-" + what + "-" + std::to_string(getpid()) + "/tolvernquist";
}

// Runs body in a child process; its exit code, or -1 when it did not end by
// itself within limit (it is then killed), or 128 + signal.
int RunChild(const std::function<int()>& body, milliseconds limit = milliseconds(5000)) {
    pid_t child = fork();
    if (child == 0) _exit(body());
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// A later copy of name: 0 when it was refused, 1 when it would have run.
int SecondCopy(const std::string& name) {
    return RunChild([name] {
        CInstanceGuard second(name);
        return second.IsOnlyInstance() ? 1 : 0;
    });
}

bool RaiseArrives(milliseconds within = milliseconds(1000)) {
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        if (kit::TakeRaiseRequest()) return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return false;
}

TEST(InstanceGuard, NamesKeepTheWholePath) {
    EXPECT_EQ(CInstanceGuard::NameFromPath("/usr/games/tolvernquist"), "+usr+games+tolvernquist");
    const std::string folder = "/tmp/tolvernquist-0";
    EXPECT_EQ(CInstanceGuard::BaseName(folder, "+usr+games+tolvernquist"), folder + "/+usr+games+tolvernquist");
    // Deep paths that differ only near their start, or only at their end, still differ.
    const std::string deep(300, 'd');
    const std::string names[] = {"+a" + deep + "+tolvernquist", "+b" + deep + "+tolvernquist",
                                 "+a" + deep + "+tolvernquisu",
                                 CInstanceGuard::NameFromPath("/a" + deep + "/tolvernquist")};
    EXPECT_EQ(names[0], names[3]);
    std::vector<std::string> bases;
    for (const std::string& n : names) {
        bases.push_back(CInstanceGuard::BaseName(folder, n));
        EXPECT_LT(bases.back().size() + 5, sizeof(sockaddr_un{}.sun_path)) << n;
    }
    EXPECT_NE(bases[0], bases[1]);
    EXPECT_NE(bases[0], bases[2]);
    EXPECT_EQ(bases[0], bases[3]);
}

TEST(InstanceGuard, SecondCopyIsRefusedAndRaisesTheFirstWithoutItsFrameLoop) {
    const std::string name = TestPath("second");
    CInstanceGuard first(name);
    ASSERT_TRUE(first.IsOnlyInstance());
    kit::TakeRaiseRequest();
    EXPECT_FALSE(RaiseArrives(milliseconds(50)));
    // Nothing here pumps a frame: the guard's own thread answers.
    EXPECT_EQ(SecondCopy(name), 0);
    EXPECT_TRUE(RaiseArrives());
    // Another program file, however deep, gets its own guard.
    const std::string deep = std::string(200, 'x');
    CInstanceGuard deepOne("/a/" + deep + "/tolvernquist");
    ASSERT_TRUE(deepOne.IsOnlyInstance());
    EXPECT_EQ(SecondCopy("/b/" + deep + "/tolvernquist"), 1);
    EXPECT_EQ(SecondCopy("/a/" + deep + "/tolvernquist"), 0);
    EXPECT_EQ(SecondCopy(name + "-copy"), 1);
}

TEST(InstanceGuard, ReleasedWhenTheHolderEndsOrCrashes) {
    const std::string name = TestPath("release");
    {
        CInstanceGuard held(name);
        ASSERT_TRUE(held.IsOnlyInstance());
    }
    EXPECT_EQ(SecondCopy(name), 1);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        CInstanceGuard held(name);
        char c = held.IsOnlyInstance() ? 'y' : 'n';
        ssize_t n = write(ready[1], &c, 1);
        (void)n;
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(SecondCopy(name), 0);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    CInstanceGuard again(name);
    EXPECT_TRUE(again.IsOnlyInstance());
}

// Connections that stay open without a word, and a flood of them, neither
// hold later copies nor reach the frame loop more than a few times a second.
TEST(InstanceGuard, SilentPeersAndFloodsCostNothing) {
    const std::string name = TestPath("flood");
    CInstanceGuard first(name);
    ASSERT_TRUE(first.IsOnlyInstance());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = CInstanceGuard::BaseName(CInstanceGuard::GuardFolder(), first.GetName()) + ".sock";
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socketPath.c_str());
    pid_t flood = fork();
    if (flood == 0) {
        std::vector<int> silent;
        const auto end = Clock::now() + milliseconds(1500);
        while (Clock::now() < end) {
            int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && silent.size() < 200) {
                silent.push_back(c);
            } else {
                close(c);
            }
        }
        _exit(0);
    }
    std::this_thread::sleep_for(milliseconds(100));
    const auto start = Clock::now();
    EXPECT_EQ(SecondCopy(name), 0);
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
    int raises = 0;
    const auto until = Clock::now() + milliseconds(1000);
    while (Clock::now() < until) {
        raises += kit::TakeRaiseRequest() ? 1 : 0;
        std::this_thread::sleep_for(milliseconds(2));
    }
    EXPECT_GE(raises, 1);
    EXPECT_LE(raises, 6);
    waitpid(flood, nullptr, 0);
    // The guard still answers once the flood is over.
    kit::TakeRaiseRequest();
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(SecondCopy(name), 0);
    EXPECT_TRUE(RaiseArrives());
}

// Eight copies started while the first copy shows a modal dialog all end
// at once, and the dialog's loop brings the window forward.
TEST(InstanceGuard, SecondCopiesEndWhileTheFirstShowsADialog) {
    test::TempDir dir("guard-dialog");
    test::WriteMinimalData();
    const std::string guard = std::string(TOLV_BINARY_DIR) + "/test-guard-" + std::to_string(getpid());
    std::vector<int> codes;
    Clock::duration took{};
    test::RunOptions o;
    o.maxFrames = 8;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f != 3) return;
        b.QueueDialog({[&](kit::CDialog&) {
            const auto start = Clock::now();
            std::vector<std::thread> copies;
            codes.assign(8, -2);
            for (int i = 0; i < 8; ++i) {
                copies.emplace_back([&, i] { codes[static_cast<size_t>(i)] = SecondCopy(guard); });
            }
            for (auto& t : copies) t.join();
            took = Clock::now() - start;
            // Time for the guard's thread to pass the requests on, even on a loaded machine.
            std::this_thread::sleep_for(milliseconds(500));
        }});
        b.PostCommand(CMyMenu::kVersion);
    };
    kit::HeadlessBackend* b = test::RunGame(o);
    ASSERT_EQ(b->Dialogs().size(), 1u);
    EXPECT_EQ(codes, std::vector<int>(8, 0));
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_GE(b->RaiseCount(), 1);
}

// Another user's copy runs beside ours and can neither answer for it nor
// reach it; a folder another user made in the temp folder is not trusted.
TEST(InstanceGuard, AnotherUserRunsBesideAndCannotReachTheGuard) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
    const uid_t nobody = 65534;
    const std::string name = TestPath("user");
    unsetenv("XDG_RUNTIME_DIR");
    CInstanceGuard first(name);
    ASSERT_TRUE(first.IsOnlyInstance());
    const std::string socketPath = CInstanceGuard::BaseName(CInstanceGuard::GuardFolder(), first.GetName()) + ".sock";
    auto asNobody = [nobody](const std::function<int()>& body) {
        return RunChild([&] {
            if (setgid(nobody) != 0 || setuid(nobody) != 0) return 99;
            return body();
        });
    };
    EXPECT_EQ(asNobody([&] {
                  CInstanceGuard theirs(name);
                  return theirs.IsOnlyInstance() ? 0 : 1;
              }),
              0);
    EXPECT_EQ(asNobody([&] {
                  sockaddr_un addr{};
                  addr.sun_family = AF_UNIX;
                  std::strcpy(addr.sun_path, socketPath.c_str());
                  int c = socket(AF_UNIX, SOCK_STREAM, 0);
                  return connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 1 : 0;
              }),
              0);

    // A shared temp folder where the other user got there first.
    const std::string shared = "/tmp/guard-shared-" + std::to_string(getpid());
    mkdir(shared.c_str(), 0777);
    chmod(shared.c_str(), 01777);
    const std::string planted = shared + "/tolvernquist-0";
    EXPECT_EQ(asNobody([&] { return mkdir(planted.c_str(), 0700); }), 0);
    setenv("TMPDIR", shared.c_str(), 1);
    EXPECT_NE(CInstanceGuard::GuardFolder(), planted);
    EXPECT_NE(CInstanceGuard::GuardFolder(), "");
    unsetenv("TMPDIR");
    rmdir(planted.c_str());
    rmdir(shared.c_str());
}

}  // namespace
