#include "HttpPost.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int SystemByName(const char* host, void* addr, int addrSize) {
    hostent entry{};
    hostent* result = nullptr;
    std::vector<char> work(8192);
    int err = 0;
    if (gethostbyname_r(host, &entry, work.data(), work.size(), &result, &err) != 0 || !result) return 0;
    if (result->h_addrtype != AF_INET || !result->h_addr_list || !result->h_addr_list[0]) return 0;
    int n = result->h_length;
    if (n <= 0 || n > addrSize) return 0;
    std::memcpy(addr, result->h_addr_list[0], static_cast<size_t>(n));
    return n;
}

bool SystemByAddr(const void* addr, int length) {
    hostent entry{};
    hostent* result = nullptr;
    std::vector<char> work(8192);
    int err = 0;
    return gethostbyaddr_r(addr, static_cast<socklen_t>(length), AF_INET, &entry, work.data(), work.size(), &result,
                           &err) == 0 &&
           result != nullptr;
}

const HostLookup kSystemLookup{&SystemByName, &SystemByAddr};
const HostLookup* g_lookup = &kSystemLookup;

}  // namespace

void SetHostLookup(const HostLookup* lookup) { g_lookup = lookup ? lookup : &kSystemLookup; }

int ResolveAddress(sockaddr_in* address, const char* host, int port) {
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    in_addr_t numeric = inet_addr(host);
    if (numeric != INADDR_NONE) {
        // A dotted number counts only when the address is known by name too.
        if (!g_lookup->byAddr(&numeric, sizeof numeric)) return -1;
        std::memcpy(&address->sin_addr, &numeric, sizeof numeric);
        return 0;
    }
    unsigned char found[sizeof address->sin_addr] = {};
    int n = g_lookup->byName(host, found, sizeof found);
    if (n <= 0) return -1;
    std::memcpy(&address->sin_addr, found, static_cast<size_t>(n));
    return 0;
}

int CloseSocket(int socket) {
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return 0;
}

int ConnectTo(const char* host, int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    sockaddr_in address;
    if (ResolveAddress(&address, host, port) != 0 ||
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        CloseSocket(s);
        return -1;
    }
    return s;
}

int SendAll(int socket, const char* data, int length) {
    int sent = 0;
    while (sent < length) {
        // A peer that has gone away must fail the send, not end the program.
        ssize_t n = send(socket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0) return -1;
        sent += static_cast<int>(n);
    }
    return length;
}

bool IsSuccessAnswer(const char* text, size_t n) {
    if (n < 9 || std::memcmp(text, "HTTP/1.", 7) != 0 || text[8] != ' ') return false;
    long status = 0;
    for (size_t i = 9; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        status = status * 10 + (text[i] - '0');
        if (status > 1000000) status = 1000000;  // far out of range already
    }
    return status >= 200 && status < 400;
}

int ReceiveStatus(int socket, char* buffer, size_t size) {
    if (size == 0) return -1;
    size_t got = 0;
    buffer[0] = '\0';
    // The status line is all that counts: stop once it can be judged.
    while (got < 12 && got < size - 1) {
        ssize_t n = recv(socket, buffer + got, size - 1 - got, 0);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
        buffer[got] = '\0';
    }
    return IsSuccessAnswer(buffer, got) ? 0 : -1;
}

int HttpPost(const char* body, const char* host, const char* path, int port, const char* referer) {
    const size_t size = std::strlen(path) + 1024;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer) return -1;
    int s = ConnectTo(host, port != 0 ? port : 80);
    if (s < 0) return -1;
    const size_t bodyLength = std::strlen(body);
    int head = std::snprintf(buffer.get(), size,
                             "POST %s HTTP/1.0\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: %lu\r\n"
                             "Host: %s\r\n"
                             "User-Agent: Mozilla/3.0 (compatible;)\r\n"
                             "Referer: %s\r\n"
                             "\r\n",
                             path, static_cast<unsigned long>(bodyLength), host, referer);
    int result = -1;
    if (head > 0 && static_cast<size_t>(head) < size - 1 && bodyLength <= 0x7FFFFFFF &&
        SendAll(s, buffer.get(), head) == head &&
        SendAll(s, body, static_cast<int>(bodyLength)) == static_cast<int>(bodyLength)) {
        shutdown(s, SHUT_WR);
        result = ReceiveStatus(s, buffer.get(), size);
    }
    CloseSocket(s);
    return result;
}
