// Any bytes as the ranking server's answer, through the whole receive path
// (the bounded waits, the reads, the verdict): the reader stays inside its
// buffer, keeps it NUL-terminated, judges only a well-formed status line as
// success, and gives up on a server that stops talking without closing.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "HttpPost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static const bool once = (SetHttpTimeLimit(1), true);
    (void)once;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
    int bufSize = 1 << 20;
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &bufSize, sizeof bufSize);
    // The first byte picks the buffer size, so short buffers are tried too.
    size_t bufferSize = size > 0 ? 1 + data[0] % 64 : 13;
    if (size > 0 && data[0] & 0x80) bufferSize = std::strlen("/servlet/hoge") + 1024;
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = send(fds[0], data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // Bit 6 of the first byte keeps the server's side open: the wait must end by itself.
    if (size == 0 || !(data[0] & 0x40)) shutdown(fds[0], SHUT_WR);
    std::vector<char> buffer(bufferSize, 'x');
    int r = ReceiveStatus(fds[1], buffer.data(), buffer.size());
    if (std::memchr(buffer.data(), '\0', buffer.size()) == nullptr) std::abort();
    if (r == 0) {
        // A success is always a status line whose number, read as strtol reads it, is 200 to 399.
        if (std::memcmp(buffer.data(), "HTTP/1.", 7) != 0 || buffer[8] != ' ') std::abort();
        long status = std::strtol(buffer.data() + 9, nullptr, 10);
        if (status < 200 || status >= 400) std::abort();
    }
    close(fds[0]);
    close(fds[1]);
    return 0;
}
