#include "StopRequest.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kit {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, which may run on any of the process's threads:
// lock-free atomics and write(2) are all it touches.
std::atomic<bool> g_requested{false};
// One pipe for the whole process, never closed: a handler still running on
// another thread as a scope ends must not write into a descriptor that has
// been closed and handed out again.
std::atomic<int> g_wakeWrite{-1};
int g_wakeRead = -1;
struct sigaction g_previous[3];
// Set for good by HoldStopSignalsUntilExit; scopes then leave the handlers be.
bool g_held = false;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void OnStopSignal(int) {
    const int saved = errno;
    g_requested.store(true);
    const int fd = g_wakeWrite.load();
    if (fd >= 0) {
        // One byte is enough: the pipe stays readable until the run is over.
        const char byte = 1;
        ssize_t n = write(fd, &byte, 1);
        (void)n;
    }
    errno = saved;
}

// A request belongs to the run it came in: the next starts without it.
void Forget() {
    char drain[64];
    while (g_wakeRead >= 0 && read(g_wakeRead, drain, sizeof drain) > 0) {
    }
    g_requested = false;
}

void Install(struct sigaction* previous) {
    int fds[2];
    if (g_wakeRead < 0 && pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wakeRead = fds[0];
        g_wakeWrite = fds[1];
    }
    struct sigaction sa {};
    sa.sa_handler = &OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // Reads and writes the game is in the middle of go on; every wait that
    // must hear the request is bounded or polls the pipe.
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, previous ? &previous[i] : nullptr);
}

}  // namespace

StopSignalScope::StopSignalScope() {
    if (g_held) return;
    Forget();
    Install(g_previous);
}

StopSignalScope::~StopSignalScope() {
    if (g_held) return;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    Forget();
}

void HoldStopSignalsUntilExit() {
    if (g_held) return;
    Install(nullptr);
    g_held = true;
}

bool StopRequested() { return g_requested.load(); }

int StopRequestFd() { return g_wakeRead; }

}  // namespace kit
