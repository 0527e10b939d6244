/*
 * Spawns a program with its standard input and output on pipes, reads its output line by line
 * against a deadline, and turns its end into one exit code. ReadLine buffers raw bytes in
 * m_Pending and sets m_nOut to -1 at end of output; Wait drains through ReadLine and uses that -1
 * to tell an ending child from one that ran out of time. RunThisTestApart builds on both to rerun
 * the current gtest test in a fresh process.
 */
#include "Helper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

extern char** environ;

namespace test {

using Clock = std::chrono::steady_clock;

std::string HelperPath(const std::string& name) { return std::string(TOLV_BINARY_DIR) + "/" + name; }

Helper::Helper(const std::vector<std::string>& argv) {
    int in[2], out[2];
    // Close-on-exec keeps these ends out of other spawned programs; a stray copy of a write end
    // would hold back end of file. The dup2 actions below give the child copies at 0 and 1 without
    // that flag.
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held out[1] itself, reading m_nOut would
    // never reach end of file.
    close(in[0]);
    close(out[1]);
    m_nPid = pid;
    m_nIn = in[1];
    m_nOut = out[0];
    if (m_nPid < 0) {
        CloseInput();
        close(m_nOut);
        m_nOut = -1;
    }
}

Helper::~Helper() {
    // A status of -2 means the child has not been reaped, so its pid still belongs to it. After
    // reaping, the number may name another process.
    if (m_nPid > 0 && m_nStatus == -2) {
        kill(m_nPid, SIGKILL);
        waitpid(m_nPid, nullptr, 0);
    }
    CloseInput();
    if (m_nOut >= 0) close(m_nOut);
}

void Helper::CloseInput() {
    if (m_nIn >= 0) close(m_nIn);
    m_nIn = -1;
}

void Helper::Kill(int signal) {
    if (m_nPid > 0 && m_nStatus == -2) kill(m_nPid, signal);
}

bool Helper::ReadLine(std::string& line, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Buffered lines come first, so they are still returned after the output has closed or the
        // limit has passed. A last piece without a newline is never returned.
        const size_t end = m_Pending.find('\n');
        if (end != std::string::npos) {
            line = m_Pending.substr(0, end);
            m_Pending.erase(0, end + 1);
            return true;
        }
        if (m_nOut < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{m_nOut, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buf[256];
        const ssize_t n = read(m_nOut, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(m_nOut);
            m_nOut = -1;
            continue;
        }
        m_Pending.append(buf, static_cast<size_t>(n));
    }
}

int Helper::Wait(std::chrono::milliseconds limit) {
    if (m_nPid <= 0) return -1;
    if (m_nStatus == -2) {
        // Its output closes as it ends: that is the event waited for.
        std::string ignored;
        const auto deadline = Clock::now() + limit;
        while (ReadLine(ignored, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()))) {
        }
        int status = 0;
        pid_t done = waitpid(m_nPid, &status, WNOHANG);
        if (done == 0 && m_nOut >= 0) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, &status, 0);
            m_nStatus = -1;
            return -1;
        }
        if (done == 0) done = waitpid(m_nPid, &status, 0);  // its output is closed: it is ending
        // An ending by SIGKILL (9) gives 128 + 9 = 137; a plain exit(3) gives 3.
        m_nStatus = done != m_nPid ? -1 : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    return m_nStatus;
}

int RunHelper(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    Helper h(argv);
    h.CloseInput();
    return h.Wait(limit);
}

namespace {
const char kChildVariable[] = "TOLV_TEST_CHILD_ARGUMENT";
}  // namespace

int RunThisTestApart(const std::string& argument, std::chrono::milliseconds limit) {
    char self[PATH_MAX];
    // readlink adds no terminating zero, hence the byte kept free for it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = 0;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    setenv(kChildVariable, argument.c_str(), 1);
    // Every such child starts from the same addresses, as a fork would have:
    // runs that walk objects in address order must repeat.
    const int persona = personality(0xffffffff);
    // The persona is inherited by the spawned child and shapes its layout at exec; this process
    // keeps its own addresses and restores the old value below.
    if (persona != -1) personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE);
    // The child passed when gtest there says so, as ctest asks of every test:
    // one that ends half-way with 0 has not.
    const auto deadline = Clock::now() + limit;
    // Reading and waiting share one deadline: if reading takes 200 of 300 seconds, Wait gets 100.
    auto left = [&] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    };
    Helper child({self, filter});
    child.CloseInput();
    bool passed = false;
    for (std::string line; child.ReadLine(line, left());)
        if (line.find("[  PASSED  ] 1 test.") != std::string::npos) passed = true;
    int rc = child.Wait(left());
    if (rc == 0 && !passed) rc = 1;
    if (persona != -1) personality(static_cast<unsigned long>(persona));
    unsetenv(kChildVariable);
    return rc;
}

const char* ChildArgument() { return std::getenv(kChildVariable); }

}  // namespace test
