// Pictures decoded ahead of their load on one thread of the kit's own: a scene
// that knows what the next scene will load asks for it while it still runs,
// and the next scene's load then only takes the pixels over, so entering a
// scene with a large sprite sheet costs its frame no decode.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "CFastPlane.h"

namespace kitgfx {

class PicturePrefetcher {
public:
    static PicturePrefetcher& Instance();
    ~PicturePrefetcher();

    // Queues a decode of file for Load's flag and the back plane's type; a
    // request already queued or decoded is not repeated.
    void Request(const std::string& file, int flag, int displayType);
    // A decode requested for exactly this file, flag and type: true with its
    // outcome (rc, and the pixels when rc is 0), waiting when it is under way.
    // A request not yet started is dropped instead (the caller's own decode
    // is as quick), and so is one whose file changed after it was read.
    bool Take(const std::string& file, int flag, int displayType, int& rc, CFastPlane::Decoded& out);

private:
    struct Job {
        std::string file;
        int flag = 0, displayType = 0;
        enum { Queued, Running, Done } state = Queued;
        int rc = 0;
        long long size = -1, mtime = 0;  // the file as it was read
        CFastPlane::Decoded decoded;
    };
    // Decoded pictures nobody took are dropped beyond this many, so a scene
    // that changes its mind costs only a little memory for a while.
    static constexpr size_t kMaxJobs = 8;

    PicturePrefetcher() = default;
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Finished;
    std::deque<Job> m_Jobs;
    std::thread m_Thread;
    bool m_bStop = false;
};

}  // namespace kitgfx
