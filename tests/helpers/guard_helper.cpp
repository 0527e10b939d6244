// A second process for the single-instance guard tests, started by them
// (a test process runs threads and must not fork). Commands:
//   [--as UID] second NAME   a later copy: exit 0 when refused, 1 when it would run
//   [--as UID] hold NAME     takes the guard, says "y" (or "n" when refused), and
//                            holds it until its input closes
//   [--as UID] connect PATH  exit 1 when a connection to the socket at PATH is taken, else 0
//   [--as UID] mkdir PATH    makes a folder only it may enter: exit 0 when made
//   [--as UID] folder        says the folder its guards would live in (an
//                            empty line when there is none)
//   flood PATH               connects to the socket at PATH over and over, keeping
//                            up to 200 connections open without a word; says
//                            "flooding" once the first is taken, and stops
//                            when its input closes
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CInstanceGuard.h"

namespace {

bool Address(const char* path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof addr.sun_path) return false;
    std::strcpy(addr.sun_path, path);
    return true;
}

bool InputClosed(int waitMs) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    char c;
    return read(0, &c, 1) <= 0;
}

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int Flood(const char* path) {
    sockaddr_un addr;
    if (!Address(path, addr)) return 2;
    std::vector<int> silent;
    bool said = false;
    while (!InputClosed(0)) {
        int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (c >= 0 && connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            if (!said) Say("flooding");
            said = true;
            if (silent.size() < 200) {
                silent.push_back(c);
                continue;
            }
        }
        if (c >= 0) close(c);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int at = 1;
    if (argc > 2 && std::strcmp(argv[1], "--as") == 0) {
        const auto uid = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
        if (setgid(uid) != 0 || setuid(uid) != 0) return 99;
        at = 3;
    }
    if (argc == at + 1 && std::strcmp(argv[at], "folder") == 0) {
        Say(CInstanceGuard::GuardFolder().c_str());
        return 0;
    }
    if (argc != at + 2) return 2;
    const std::string command = argv[at];
    const char* arg = argv[at + 1];
    if (command == "second") {
        CInstanceGuard second(arg);
        return second.IsOnlyInstance() ? 1 : 0;
    }
    if (command == "hold") {
        CInstanceGuard held(arg);
        Say(held.IsOnlyInstance() ? "y" : "n");
        while (!InputClosed(-1)) {
        }
        return 0;
    }
    if (command == "connect") {
        sockaddr_un addr;
        if (!Address(arg, addr)) return 2;
        int c = socket(AF_UNIX, SOCK_STREAM, 0);
        return connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 1 : 0;
    }
    if (command == "mkdir") return mkdir(arg, 0700) == 0 ? 0 : 1;
    if (command == "flood") return Flood(arg);
    return 2;
}
