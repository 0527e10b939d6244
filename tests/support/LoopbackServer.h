// A tiny TCP server on 127.0.0.1 for the upload tests: it takes at most a
// fixed number of connections, records each request, writes a canned answer
// and closes. Every wait is bounded, so a broken client cannot hang a test,
// and each bound lies far beyond what a client on a busy machine needs.
#pragma once
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class LoopbackServer {
public:
    // Servers that misbehave: Silent reads the request and never answers;
    // NeverAccept listens with a backlog it fills itself, so a connection
    // never completes; CloseAtOnce accepts and closes; Drip answers a byte
    // per dripMs. Each lets go of its connections by the time it is destroyed.
    enum class Mode { Answer, Silent, NeverAccept, CloseAtOnce, Drip };
    LoopbackServer(Mode mode, std::string answer = std::string(), int dripMs = 0);

    // answer: the bytes sent back once the request has been read; split > 0
    // sends them in pieces of that many bytes.
    // port 0 takes any free port; Port() is 0 when the port could not be had.
    explicit LoopbackServer(std::string answer, int maxConnections = 1, size_t split = 0, int port = 0);
    ~LoopbackServer();
    int Port() const { return m_nPort; }
    // Requests received so far, whole (head and body).
    std::vector<std::string> Requests();
    // Waits until n requests have come in; false when they have not within
    // limit. A request that must not come is shown by one that must, sent
    // behind it: the server takes its connections in turn.
    bool WaitForRequests(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    void Serve();
    void Listen(int port, int backlog);
    Mode m_Mode = Mode::Answer;
    int m_nDripMs = 0;
    std::vector<int> m_Held;  // connections kept open until the end
    std::string m_Answer;
    int m_nMax;
    size_t m_nSplit;
    int m_nListen = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::mutex m_Lock;
    std::vector<std::string> m_Requests;
    std::thread m_Thread;
};

}  // namespace test
