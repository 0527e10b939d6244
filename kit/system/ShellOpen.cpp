#include "ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "Backend.h"

extern char** environ;

namespace kit {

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
    // Collect the opener when it is done, so no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace kit
