#include "ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "Backend.h"
#include "StopRequest.h"

extern char** environ;

namespace kit {

namespace {
// How long the opener is given to say whether it could open the address.
constexpr auto kOpenerWait = std::chrono::seconds(2);
}  // namespace

bool IsOpenableUrl(const std::string& url) {
    auto starts = [&](const char* scheme) {
        size_t n = std::char_traits<char>::length(scheme);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        }
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool ShellOpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    return GetBackend().OpenUrl(url);
}

bool SpawnUrlOpener(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // The opener hands the address on and ends, and one that could not tells
    // so by its exit code. One that has not ended after a while runs the
    // browser itself: that counts as opened, and it is collected when it is
    // done, so no zombie stays behind.
    const int failed = RunKeepingWindowAlive([pid] {
        const auto deadline = std::chrono::steady_clock::now() + kOpenerWait;
        while (std::chrono::steady_clock::now() < deadline && !StopRequested()) {
            int status = 0;
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
            if (r < 0) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
        return 0;
    });
    return failed == 0;
}

}  // namespace kit
