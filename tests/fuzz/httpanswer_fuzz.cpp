// Any bytes as the ranking server's answer: the reader stays inside its
// buffer, keeps it NUL-terminated and judges only a well-formed status line
// as success.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "HttpPost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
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
    shutdown(fds[0], SHUT_WR);
    std::vector<char> buffer(bufferSize, 'x');
    int r = ReceiveStatus(fds[1], buffer.data(), buffer.size());
    if (std::memchr(buffer.data(), '\0', buffer.size()) == nullptr) std::abort();
    if (r == 0 && std::memcmp(buffer.data(), "HTTP/1.", 7) != 0) std::abort();
    close(fds[0]);
    close(fds[1]);
    return 0;
}
