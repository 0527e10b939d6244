#include "PluginTrial.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUsualLimitMs = 2000;
std::atomic<int> g_limitMs{kUsualLimitMs};

// The trial program's answers (plugins/check/PluginCheck.cpp); any other
// end is the plug-in's doing (the loader's own assertions end it with 127,
// a sanitizer that caught a crash with 1).
enum { kAnswered = 0, kNotLoaded = 2, kNoEntry = 3, kNoInterface = 4, kCannotRead = 5 };

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// The first line of what the trial said, for the log; a damaged plug-in
// can make the loader quote any bytes at all.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200) line.resize(200);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return line;
}

}  // namespace

std::string PluginTrialProgram() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string self(buf, static_cast<size_t>(n));
    return self.substr(0, self.rfind('/') + 1) + "tolvernquist-plugin-check";
}

void SetPluginTrialLimit(int milliseconds) { g_limitMs = milliseconds > 0 ? milliseconds : kUsualLimitMs; }

PluginTrial TryPluginApart(const std::string& path, std::string& why) {
    const std::string program = PluginTrialProgram();
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        why = "the program that tries plug-ins (" + program + ") is missing";
        return PluginTrial::kFailed;
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        return PluginTrial::kFailed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    // Whatever the game does with its signals, the trial starts with the defaults.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string arg0 = program, arg1 = path;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        why = std::string("the program that tries plug-ins did not start: ") + std::strerror(spawned);
        return PluginTrial::kFailed;
    }

    // What it says comes through the pipe until it ends; a hang or a flood
    // of words is cut off at the limit.
    const auto deadline = Clock::now() + std::chrono::milliseconds(g_limitMs.load());
    std::string said;
    bool open = true;
    while (open) {
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0) break;
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[512];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) open = false;
        else if (said.size() < 4096) said.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // Its output closed as it ended (or it closed it and still runs).
    int status = 0;
    pid_t done = 0;
    for (;;) {
        done = waitpid(pid, &status, WNOHANG);
        if (done != 0 || MillisecondsUntil(deadline) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        why = "trying it did not end within " + std::to_string(g_limitMs.load()) + " ms";
        return PluginTrial::kFailed;
    }
    if (done != pid) {
        why = std::string("trying it ended unseen: ") + std::strerror(errno);
        return PluginTrial::kFailed;
    }
    if (WIFSIGNALED(status)) {
        why = std::string("it crashed when tried (") + strsignal(WTERMSIG(status)) + ")";
        const std::string line = FirstLine(said);
        if (!line.empty()) why += ": " + line;
        return PluginTrial::kFailed;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // An answer needs the word as well: damaged code that ends the process
    // early with 0 has not answered.
    if (code == kAnswered && FirstLine(said) == "answered") return PluginTrial::kAnswered;
    why = FirstLine(said);
    if (code != kAnswered && code != kNotLoaded && code != kNoEntry && code != kNoInterface && code != kCannotRead) {
        why = "it crashed when tried (ended with " + std::to_string(code) + ")" + (why.empty() ? "" : ": " + why);
        return PluginTrial::kFailed;
    }
    if (why.empty()) why = "trying it ended with " + std::to_string(code);
    if (code == kNoEntry) return PluginTrial::kNoEntry;
    if (code == kNoInterface) return PluginTrial::kNoInterface;
    return PluginTrial::kFailed;
}
