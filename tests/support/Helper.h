// Helper programs the tests start beside themselves (tests/helpers/). A test
// process already runs threads (the game's, gtest's), and a forked copy of
// such a process may hang on a lock another thread held: a second process
// is always a program of its own, spawned.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace test {

// The helper program of that name in the build folder.
std::string HelperPath(const std::string& name);

class Helper {
public:
    // Starts argv[0] with the rest as its arguments; its standard input and
    // output are pipes of ours, its errors go where ours go.
    explicit Helper(const std::vector<std::string>& argv);
    ~Helper();  // kills it if it still runs
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool Started() const { return m_nPid > 0; }
    pid_t Pid() const { return m_nPid; }
    // The next line it writes (without the newline); false when it ends
    // first or nothing comes within limit.
    bool ReadLine(std::string& line, std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Closes its standard input: the helpers that wait for that then end.
    void CloseInput();
    // Its exit code, 128 + the signal that ended it, or -1 when it has not
    // ended within limit (it is then killed).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(60));
    void Kill(int signal);

private:
    pid_t m_nPid = -1;
    int m_nIn = -1, m_nOut = -1;
    std::string m_Pending;
    int m_nStatus = -2;
};

// Runs a helper to its end: its exit code as Helper::Wait gives it.
int RunHelper(const std::vector<std::string>& argv, std::chrono::milliseconds limit = std::chrono::seconds(60));

// Runs the current test once more in a fresh process of this test program,
// with ChildArgument() giving argument there; its exit code as above, and 1
// when it ended with 0 before gtest there said the test passed. A test
// that needs a process of its own (a run from a clean start) plays its part
// in the child and returns when ChildArgument() is set.
int RunThisTestApart(const std::string& argument, std::chrono::milliseconds limit = std::chrono::seconds(300));
// The argument RunThisTestApart passed, or null in the test's own process.
const char* ChildArgument();

}  // namespace test
