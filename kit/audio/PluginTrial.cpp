#include "PluginTrial.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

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

// A descriptor that becomes readable as the process ends, or -1 where the
// system has none (the wait then looks every few milliseconds).
int WatchEnd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Whether the trial program has ended; it is left to be reaped, so its
// number (and so its process group's) cannot be given to anyone else yet.
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// What is in the pipe now, without waiting; false once it is closed.
bool TakeWhatIsSaid(int fd, std::string& said) {
    for (int reads = 0; reads < 64; ++reads) {
        char buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return false;
        if (n < 0) return errno == EAGAIN;
        if (said.size() < 4096) said.append(buf, static_cast<size_t>(n));
    }
    return true;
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
    // A process group of its own: whatever the plug-in starts in it ends with
    // the trial, however the trial ends.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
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
    // of words is cut off at the limit. The pipe alone does not tell the end:
    // a process the plug-in started may hold it open.
    const auto deadline = Clock::now() + std::chrono::milliseconds(g_limitMs.load());
    const int end = WatchEnd(pid);
    const int flags = fcntl(out[0], F_GETFL);
    if (flags >= 0) fcntl(out[0], F_SETFL, flags | O_NONBLOCK);
    std::string said;
    bool open = true, ended = false;
    for (;;) {
        if (open) open = TakeWhatIsSaid(out[0], said);
        ended = HasEnded(pid);
        const int left = MillisecondsUntil(deadline);
        if (ended || left == 0) break;
        pollfd p[2] = {{end, POLLIN, 0}, {open ? out[0] : -1, POLLIN, 0}};
        const int ready = poll(p, 2, end >= 0 ? left : std::min(left, 5));
        if (ready < 0 && errno != EINTR) break;
    }
    if (end >= 0) close(end);
    // Nothing the trial started outlives it, whether it answered, failed or
    // hung; then the last of what it said, and its end is collected.
    kill(-pid, SIGKILL);
    if (open) TakeWhatIsSaid(out[0], said);
    close(out[0]);
    int status = 0;
    const pid_t done = waitpid(pid, &status, 0);
    if (!ended) {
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
