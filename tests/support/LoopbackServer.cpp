/*
 * Listens on the loopback address and, except in NeverAccept mode, serves connections one at a
 * time on its own thread. For each connection Serve reads until the client shuts its sending side,
 * records the request, then answers, holds the socket or closes it as the mode asks. Tests look at
 * the record through Requests and WaitForRequests, which share m_Lock with the thread. The
 * destructor raises m_bStop and joins before it closes the sockets.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace test {

LoopbackServer::LoopbackServer(std::string answer, int maxConnections, size_t split, int port)
    : m_Answer(std::move(answer)), m_nMax(maxConnections), m_nSplit(split) {
    Listen(port, 4);
    // Without a listening socket no thread starts, and Port() stays 0.
    if (m_nListen >= 0) m_Thread = std::thread([this] { Serve(); });
}

LoopbackServer::LoopbackServer(Mode mode, std::string answer, int dripMs)
    : m_Mode(mode), m_nDripMs(dripMs), m_Answer(std::move(answer)), m_nMax(1), m_nSplit(mode == Mode::Drip ? 1 : 0) {
    // The short backlog lets the few connections made below fill the queue.
    Listen(0, mode == Mode::NeverAccept ? 1 : 4);
    if (m_nListen < 0) return;
    if (mode == Mode::NeverAccept) {
        // Fill the backlog, so the next connection waits for an accept that never comes.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(m_nPort));
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because connect would otherwise hang here once the queue is full.
            int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            m_Held.push_back(c);
        }
        // Gives the handshakes time to settle before the test makes its own connection.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return;
    }
    m_Thread = std::thread([this] { Serve(); });
}

void LoopbackServer::Listen(int port, int backlog) {
    m_nListen = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(m_nListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_nListen, backlog) != 0) {
        close(m_nListen);
        m_nListen = -1;
        return;
    }
    // With port 0 the system picks the port, so the real number has to be read back after bind.
    socklen_t len = sizeof a;
    getsockname(m_nListen, reinterpret_cast<sockaddr*>(&a), &len);
    m_nPort = ntohs(a.sin_port);
}

LoopbackServer::~LoopbackServer() {
    m_bStop = true;
    // The thread may still add to m_Held, so it must have ended before the sockets are closed. The
    // join can take as long as a receive in progress.
    if (m_Thread.joinable()) m_Thread.join();
    for (int c : m_Held) close(c);
    if (m_nListen >= 0) close(m_nListen);
}

void LoopbackServer::Serve() {
    int served = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!m_bStop && served < m_nMax && std::chrono::steady_clock::now() < deadline) {
        pollfd p{m_nListen, POLLIN, 0};
        // Wakes every 50 ms at the latest to look at m_bStop and the deadline.
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(m_nListen, nullptr, nullptr);
        if (c < 0) continue;
        ++served;
        // Such a connection counts towards m_nMax but leaves no entry in m_Requests.
        if (m_Mode == Mode::CloseAtOnce) {
            close(c);
            continue;
        }
        timeval tv{30, 0};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::string request;
        char buf[4096];
        for (;;) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            // Length headers are not looked at: a client that keeps its sending side open gets its
            // answer only after 30 seconds of silence, or once it has sent over 1 MiB.
            if (n <= 0) break;  // the client shut its sending side (or timed out)
            request.append(buf, static_cast<size_t>(n));
            if (request.size() > (1u << 20)) break;
        }
        {
            // Recorded before the answer goes out, so a client that has its answer can count on
            // finding its request here.
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Requests.push_back(request);
        }
        if (m_Mode == Mode::Silent) {
            m_Held.push_back(c);
            continue;
        }
        size_t step = m_nSplit ? m_nSplit : m_Answer.size();
        // A split of 4 sends a 10-byte answer as 4, 4 and 2 bytes. An empty answer makes the step
        // 0, but the loop is then not entered.
        for (size_t at = 0; at < m_Answer.size() && !m_bStop; at += step) {
            // MSG_NOSIGNAL turns a client that has gone away into an error return instead of a
            // SIGPIPE that would end the test program.
            if (send(c, m_Answer.data() + at, std::min(step, m_Answer.size() - at), MSG_NOSIGNAL) < 0) break;
            if (m_nSplit) std::this_thread::sleep_for(std::chrono::milliseconds(m_nDripMs > 0 ? m_nDripMs : 5));
        }
        close(c);
    }
}

std::vector<std::string> LoopbackServer::Requests() {
    // Returns a copy made under the lock, so the caller can read it while the thread goes on
    // recording.
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Requests;
}

bool LoopbackServer::WaitForRequests(size_t n, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Requests().size() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, for a request that came in during the final sleep; it also makes a limit of
    // zero a plain check.
    return Requests().size() >= n;
}

}  // namespace test
