#include "HttpPost.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "StopRequest.h"

namespace {

using Clock = std::chrono::steady_clock;

// However the server behaves, an exchange is over within this time; each
// helper called on its own gets the whole of it.
std::atomic<int> g_limitMs{30000};
thread_local bool t_inExchange = false;
thread_local Clock::time_point t_deadline;

Clock::time_point Deadline() {
    return t_inExchange ? t_deadline : Clock::now() + std::chrono::milliseconds(g_limitMs.load());
}

struct ExchangeScope {
    ExchangeScope() {
        t_deadline = Clock::now() + std::chrono::milliseconds(g_limitMs.load());
        t_inExchange = true;
    }
    ~ExchangeScope() { t_inExchange = false; }
};

// Waits until the socket is ready for events; false once the deadline has
// passed, or as soon as the program is asked to end (the exchange is given up).
bool WaitFor(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        if (kit::StopRequested()) return false;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p[2] = {{socket, events, 0}, {kit::StopRequestFd(), POLLIN, 0}};
        int r = poll(p, p[1].fd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (r > 0 && p[0].revents) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

// A host lookup cannot be given a time-out, so it runs on a thread of its
// own; when it is late the caller goes on without it and the thread ends
// when the resolver gives up.
struct LookupState {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    int result = 0;
};

template <typename Work>
int BoundedLookup(Work work, Clock::time_point deadline) {
    auto state = std::make_shared<LookupState>();
    try {
        std::thread([state, work] {
            int r = work();
            std::lock_guard<std::mutex> guard(state->lock);
            state->result = r;
            state->finished = true;
            state->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return 0;
    }
    std::unique_lock<std::mutex> guard(state->lock);
    // In slices, so that a request to end the program is heard meanwhile.
    while (!state->finished) {
        if (kit::StopRequested() || Clock::now() >= deadline) return 0;
        state->done.wait_until(guard, std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
    }
    return state->result;
}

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
    const HostLookup lookup = *g_lookup;  // a late lookup thread keeps its own copy
    const Clock::time_point deadline = Deadline();
    in_addr_t numeric = inet_addr(host);
    if (numeric != INADDR_NONE) {
        // A dotted number counts only when the address is known by name too.
        int known = BoundedLookup([lookup, numeric] { return lookup.byAddr(&numeric, sizeof numeric) ? 1 : 0; },
                                  deadline);
        if (!known) return -1;
        std::memcpy(&address->sin_addr, &numeric, sizeof numeric);
        return 0;
    }
    auto found = std::make_shared<std::array<unsigned char, sizeof address->sin_addr>>();
    std::string name = host;
    int n = BoundedLookup(
        [lookup, found, name] { return lookup.byName(name.c_str(), found->data(), static_cast<int>(found->size())); },
        deadline);
    if (n <= 0 || static_cast<size_t>(n) > found->size()) return -1;
    std::memcpy(&address->sin_addr, found->data(), static_cast<size_t>(n));
    return 0;
}

int CloseSocket(int socket) {
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return 0;
}

int ConnectTo(const char* host, int port) {
    // Non-blocking, so that every wait below can be bounded.
    int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    const Clock::time_point deadline = Deadline();
    sockaddr_in address;
    bool connected = false;
    if (ResolveAddress(&address, host, port) == 0) {
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS && WaitFor(s, POLLOUT, deadline)) {
            int error = 0;
            socklen_t len = sizeof error;
            connected = getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    if (!connected) {
        CloseSocket(s);
        return -1;
    }
    return s;
}

int SendAll(int socket, const char* data, int length) {
    const Clock::time_point deadline = Deadline();
    int sent = 0;
    while (sent < length) {
        if (!WaitFor(socket, POLLOUT, deadline)) return -1;
        // A peer that has gone away must fail the send, not end the program.
        ssize_t n = send(socket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return -1;
        }
        sent += static_cast<int>(n);
    }
    return length;
}

bool IsSuccessAnswer(const char* text, size_t n) {
    if (n < 9 || std::memcmp(text, "HTTP/1.", 7) != 0 || text[8] != ' ') return false;
    // Read as atoi reads: white space, then a sign, then the digits.
    size_t i = 9;
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long status = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        status = status * 10 + (text[i] - '0');
        if (status > 1000000) status = 1000000;  // far out of range already
    }
    if (negative) status = -status;
    return status >= 200 && status < 400;
}

int ReceiveStatus(int socket, char* buffer, size_t size) {
    if (size == 0) return -1;
    const Clock::time_point deadline = Deadline();
    size_t got = 0;
    buffer[0] = '\0';
    // The status line is all that counts: stop once it can be judged.
    while (got < 12 && got < size - 1) {
        if (!WaitFor(socket, POLLIN, deadline)) return -1;
        ssize_t n = recv(socket, buffer + got, size - 1 - got, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        buffer[got] = '\0';
    }
    return IsSuccessAnswer(buffer, got) ? 0 : -1;
}

void SetHttpTimeLimit(int milliseconds) { g_limitMs = milliseconds > 0 ? milliseconds : 30000; }

int HttpPost(const char* body, const char* host, const char* path, int port, const char* referer) {
    ExchangeScope exchange;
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
