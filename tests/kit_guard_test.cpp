// The single-instance guard across real processes. Every other process is
// a helper program (tests/helpers/guard_helper.cpp), never a fork of this
// one, and every wait is for an event, bounded far beyond what it needs.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "Backend.h"
#include "CInstanceGuard.h"
#include "CMyMenu.h"
#include "headless/HeadlessBackend.h"
#include "support/GameHarness.h"
#include "support/Helper.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string TestPath(const std::string& what) {
    return "/tmp/guard-" + what + "-" + std::to_string(getpid()) + "/tolvernquist";
}

std::vector<std::string> Guard(std::vector<std::string> args) {
    args.insert(args.begin(), test::HelperPath("guard_helper"));
    return args;
}

// A later copy of name: 0 when it was refused, 1 when it would have run.
int SecondCopy(const std::string& name) { return test::RunHelper(Guard({"second", name})); }

bool RaiseArrives(milliseconds within = milliseconds(30000)) {
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        if (kit::TakeRaiseRequest()) return true;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return false;
}

std::string PasswordHome(uid_t uid = geteuid()) {
    passwd* entry = getpwuid(uid);
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The environment variables a test changes, put back as they were.
class EnvScope {
public:
    void Set(const char* name, const char* value) {
        Keep(name);
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~EnvScope() {
        for (auto& [name, value] : m_Kept) {
            if (value.first) setenv(name.c_str(), value.second.c_str(), 1); else unsetenv(name.c_str());
        }
    }

private:
    void Keep(const char* name) {
        for (auto& k : m_Kept)
            if (k.first == name) return;
        const char* v = std::getenv(name);
        m_Kept.emplace_back(name, std::make_pair(v != nullptr, v ? std::string(v) : std::string()));
    }
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_Kept;
};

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
    for (bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "killed" : "ended");
        test::Helper holder(Guard({"hold", name}));
        std::string said;
        ASSERT_TRUE(holder.ReadLine(said));
        EXPECT_EQ(said, "y");
        EXPECT_EQ(SecondCopy(name), 0);
        if (crash) holder.Kill(SIGKILL); else holder.CloseInput();
        EXPECT_EQ(holder.Wait(), crash ? 128 + SIGKILL : 0);
        CInstanceGuard again(name);
        EXPECT_TRUE(again.IsOnlyInstance());
    }
}

// Connections that stay open without a word, and a flood of them, neither
// hold later copies nor reach the frame loop more than a few times a second.
TEST(InstanceGuard, SilentPeersAndFloodsCostNothing) {
    const std::string name = TestPath("flood");
    CInstanceGuard first(name);
    ASSERT_TRUE(first.IsOnlyInstance());
    const std::string socketPath = CInstanceGuard::BaseName(CInstanceGuard::GuardFolder(), first.GetName()) + ".sock";
    ASSERT_LT(socketPath.size(), sizeof(sockaddr_un{}.sun_path));
    {
        // The flood goes on until it is told to stop, so a copy it held
        // would not end by itself.
        test::Helper flood(Guard({"flood", socketPath}));
        std::string said;
        ASSERT_TRUE(flood.ReadLine(said));
        ASSERT_EQ(said, "flooding");
        EXPECT_EQ(SecondCopy(name), 0);
        // However many requests come, the window is raised no more often
        // than once every 200 ms; the flood asks all the while.
        kit::TakeRaiseRequest();
        int raises = 0;
        const auto start = Clock::now();
        while (Clock::now() - start < milliseconds(1000)) {
            raises += kit::TakeRaiseRequest() ? 1 : 0;
            std::this_thread::sleep_for(milliseconds(2));
        }
        const auto spent = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
        EXPECT_GE(raises + (RaiseArrives() ? 1 : 0), 1);
        EXPECT_LE(raises, spent / 200 + 2);
        flood.CloseInput();
        EXPECT_EQ(flood.Wait(), 0);
    }
    // The guard still answers once the flood is over. A raise the flood was
    // still owed may come first: it comes within 200 ms.
    std::this_thread::sleep_for(milliseconds(250));
    kit::TakeRaiseRequest();
    EXPECT_EQ(SecondCopy(name), 0);
    EXPECT_TRUE(RaiseArrives());
}

// Eight copies started while the first copy shows a modal dialog all end
// by themselves, and the dialog's loop brings the window forward.
TEST(InstanceGuard, SecondCopiesEndWhileTheFirstShowsADialog) {
    test::TempDir dir("guard-dialog");
    test::WriteMinimalData();
    const std::string guard = std::string(TOLV_BINARY_DIR) + "/test-guard-" + std::to_string(getpid());
    std::vector<int> codes;
    bool passedOn = false;
    test::RunOptions o;
    o.maxFrames = 8;
    o.script = [&](kit::HeadlessBackend& b, uint64_t f) {
        if (f != 3) return;
        b.QueueDialog({[&](kit::CDialog&) {
            std::vector<std::unique_ptr<test::Helper>> copies;
            for (int i = 0; i < 8; ++i) {
                copies.push_back(std::make_unique<test::Helper>(Guard({"second", guard})));
                copies.back()->CloseInput();
            }
            for (auto& c : copies) codes.push_back(c->Wait());
            // The guard's thread has passed the requests on once one is
            // pending; it is left pending for the dialog's loop to take.
            passedOn = RaiseArrives();
            if (passedOn) kit::PostRaiseRequest();
        }});
        b.PostCommand(CMyMenu::kVersion);
    };
    kit::HeadlessBackend* b = test::RunGame(o);
    ASSERT_EQ(b->Dialogs().size(), 1u);
    EXPECT_EQ(codes, std::vector<int>(8, 0));
    EXPECT_TRUE(passedOn);
    EXPECT_GE(b->RaiseCount(), 1);
}

// A short folder under the temp folder, removed at the end: a guard's
// folder must leave room for a socket address.
class ShortDir {
public:
    explicit ShortDir(const std::string& tag) : m_Path("/tmp/" + tag + "-" + std::to_string(getpid())) {
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directory(m_Path);
    }
    ~ShortDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// Where the guard lives: the runtime folder, else the user's cache folder
// (in the password database's home when $HOME names no folder), and the temp
// folder only when neither can be had.
TEST(InstanceGuard, TheFolderIsTheRuntimeFolderElseTheCacheElseTheTempFolder) {
    ShortDir dir("gf");
    const std::string here = dir.Path();
    for (const char* f : {"runtime", "cache", "home", "tmp"}) std::filesystem::create_directory(here + "/" + f);
    chmod((here + "/runtime").c_str(), 0700);
    // A link to a private folder is not one: where it leads can change.
    ASSERT_EQ(symlink("runtime", (here + "/linked").c_str()), 0);
    test::WriteFile(here + "/plain", "");
    const std::string uid = std::to_string(geteuid());
    const std::string own = PasswordHome();
    const std::string ownCache = std::filesystem::is_directory(own) && access(own.c_str(), W_OK) == 0
                                     ? own + "/.cache"
                                     : here + "/tmp";
    struct Case {
        const char* what;
        const char *runtime, *cache, *home;
        std::string expectedParent;
    } cases[] = {
        {"runtime folder", "/runtime", "/cache", "/home", here + "/runtime"},
        {"no runtime folder", nullptr, "/cache", "/home", here + "/cache"},
        {"a runtime folder others may enter", "/tmp", "/cache", "/home", here + "/cache"},
        {"a runtime folder that is a link", "/linked", "/cache", "/home", here + "/cache"},
        {"no cache folder set", nullptr, nullptr, "/home", here + "/home/.cache"},
        {"a relative cache folder", nullptr, "relative", "/home", here + "/home/.cache"},
        {"a home that is no folder", nullptr, nullptr, "/plain", ownCache},
        {"a home that is not there", nullptr, nullptr, "/none/such", ownCache},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvScope env;
        auto at = [&](const char* v) { return v && v[0] == '/' ? here + v : std::string(v ? v : ""); };
        env.Set("XDG_RUNTIME_DIR", c.runtime ? at(c.runtime).c_str() : nullptr);
        env.Set("XDG_CACHE_HOME", c.cache ? at(c.cache).c_str() : nullptr);
        env.Set("HOME", at(c.home).c_str());
        env.Set("TMPDIR", (here + "/tmp").c_str());
        const std::string folder = CInstanceGuard::GuardFolder();
        EXPECT_EQ(folder.substr(0, folder.rfind('/')), c.expectedParent);
        struct stat st {};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// Another user's copy runs beside ours and can neither answer for it nor
// reach it; a folder another user made in the temp folder does not switch
// the guard off.
TEST(InstanceGuard, AnotherUserRunsBesideAndCannotReachTheGuard) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
    ShortDir dir("gu");
    const std::string nobody = "65534";
    const std::string name = TestPath("user");
    EnvScope env;
    env.Set("XDG_RUNTIME_DIR", nullptr);
    // The other user's copy cannot make a folder in our cache: it uses the temp folder.
    env.Set("XDG_CACHE_HOME", (dir.Path() + "/cache").c_str());
    std::filesystem::create_directory(dir.Path() + "/cache");
    chmod((dir.Path() + "/cache").c_str(), 0700);
    const std::string shared = dir.Path() + "/shared";
    mkdir(shared.c_str(), 0777);
    chmod(shared.c_str(), 01777);
    chmod(dir.Path().c_str(), 0755);
    env.Set("TMPDIR", shared.c_str());
    // The other user got to our name in the temp folder first.
    const std::string planted = shared + "/tolvernquist-" + std::to_string(geteuid());
    ASSERT_EQ(test::RunHelper(Guard({"--as", nobody, "mkdir", planted})), 0);

    CInstanceGuard first(name);
    ASSERT_TRUE(first.IsOnlyInstance());
    EXPECT_NE(CInstanceGuard::GuardFolder().rfind(dir.Path() + "/cache/", 0), std::string::npos);
    // Our later copies are refused all the same.
    EXPECT_EQ(SecondCopy(name), 0);
    EXPECT_TRUE(RaiseArrives());
    const std::string socketPath = CInstanceGuard::BaseName(CInstanceGuard::GuardFolder(), first.GetName()) + ".sock";
    // Theirs runs, and cannot reach ours.
    EXPECT_EQ(test::RunHelper(Guard({"--as", nobody, "second", name})), 1);
    EXPECT_EQ(test::RunHelper(Guard({"--as", nobody, "connect", socketPath})), 0);

    // With no cache to be had either, the planted folder is still not ours.
    env.Set("XDG_CACHE_HOME", nullptr);
    env.Set("HOME", (dir.Path() + "/none/such").c_str());
    test::WriteFile(dir.Path() + "/none", "");
    EXPECT_NE(CInstanceGuard::GuardFolder(), planted);
}

// With no home folder to be had (none set, none in the password database)
// and our name in the temp folder taken by another user, the guard goes on
// to the next name of its sequence, and a later copy finds it there.
TEST(InstanceGuard, ATakenTempFolderIsPassedOverAndLaterCopiesAreStillRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
    const std::string nobody = "65534";
    if (std::filesystem::exists(PasswordHome(65534))) GTEST_SKIP() << "user 65534 has a home folder here";
    ShortDir dir("gt");
    chmod(dir.Path().c_str(), 0755);
    const std::string shared = dir.Path() + "/shared";
    mkdir(shared.c_str(), 0777);
    chmod(shared.c_str(), 01777);
    EnvScope env;
    env.Set("XDG_RUNTIME_DIR", nullptr);
    env.Set("XDG_CACHE_HOME", nullptr);
    env.Set("HOME", (dir.Path() + "/none/such").c_str());
    env.Set("TMPDIR", shared.c_str());
    // Ours (root's, to the other user) before it got there: one anyone may
    // enter, and one only we may.
    const std::string leaf = shared + "/tolvernquist-" + nobody;
    ASSERT_EQ(mkdir(leaf.c_str(), 0777), 0);
    chmod(leaf.c_str(), 0777);
    ASSERT_EQ(mkdir((leaf + ".1").c_str(), 0700), 0);

    test::Helper where(Guard({"--as", nobody, "folder"}));
    std::string folder;
    ASSERT_TRUE(where.ReadLine(folder));
    EXPECT_EQ(folder, leaf + ".2");
    EXPECT_EQ(where.Wait(), 0);

    const std::string name = TestPath("taken");
    test::Helper first(Guard({"--as", nobody, "hold", name}));
    std::string said;
    ASSERT_TRUE(first.ReadLine(said));
    EXPECT_EQ(said, "y");
    EXPECT_EQ(test::RunHelper(Guard({"--as", nobody, "second", name})), 0);
    first.CloseInput();
    EXPECT_EQ(first.Wait(), 0);
}

}  // namespace
