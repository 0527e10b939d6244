#include "CInstanceGuard.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "Platform.h"

namespace {
int g_listening = -1;

bool MakeAddress(const std::string& name, sockaddr_un& addr, socklen_t& len) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::string id = "tolvernquist:" + name;
    // Abstract names are limited by sun_path; long paths keep their tail, which
    // is where two copies of the program differ.
    size_t room = sizeof(addr.sun_path) - 1;
    if (id.size() > room) id = id.substr(id.size() - room);
    addr.sun_path[0] = 0;
    std::memcpy(addr.sun_path + 1, id.data(), id.size());
    len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + id.size());
    return true;
}
}  // namespace

std::string CInstanceGuard::NameFromPath(const std::string& path) {
    std::string name = path.substr(0, 260);
    for (char& c : name) {
        if (c == '/') c = '+';
    }
    return name;
}

CInstanceGuard::CInstanceGuard(const std::string& path) {
    m_Name = NameFromPath(path.empty() ? GetProgramPath() : path);
    sockaddr_un addr;
    socklen_t len;
    MakeAddress(m_Name, addr, len);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        // Without sockets there is no way to tell; let this copy run.
        m_bOnly = true;
        return;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 4) == 0) {
        m_nSocket = fd;
        m_bOnly = true;
        g_listening = fd;
        return;
    }
    close(fd);
    // Another copy holds the name: ask it to come forward.
    int c = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c >= 0) {
        if (connect(c, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
            const char msg[] = "raise\n";
            ssize_t n = write(c, msg, sizeof msg - 1);
            (void)n;
        }
        close(c);
    }
}

CInstanceGuard::~CInstanceGuard() {
    if (m_nSocket >= 0) {
        if (g_listening == m_nSocket) g_listening = -1;
        close(m_nSocket);
    }
}

bool CInstanceGuard::TakeRaiseRequest() {
    if (g_listening < 0) return false;
    bool raise = false;
    for (;;) {
        int c = accept4(g_listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) break;
        char buf[16];
        // The request is the connection itself; its bytes are not trusted further.
        ssize_t n = read(c, buf, sizeof buf);
        (void)n;
        close(c);
        raise = true;
    }
    return raise;
}
