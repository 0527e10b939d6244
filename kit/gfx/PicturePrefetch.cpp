/*
 * Decodes requested pictures on one worker thread and hands the results to whoever loads them.
 * Request adds a job, Run takes it from Queued through Running to Done, and Take removes it and
 * passes the pixels on. The job list and the stop flag are guarded by one mutex, which is released
 * while a file is read or decoded. m_Wake tells the worker of new jobs or the stop, m_Finished
 * tells waiting takers that a decode has ended.
 */
#include "PicturePrefetch.h"

#include <sys/stat.h>

namespace kitgfx {

namespace {
// Size and modification time of a file, size -1 when it cannot be looked at.
void Stamp(const std::string& file, long long& size, long long& mtime) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        size = -1;
        mtime = 0;
        return;
    }
    size = static_cast<long long>(st.st_size);
    mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}
}  // namespace

PicturePrefetcher& PicturePrefetcher::Instance() {
    static PicturePrefetcher instance;
    return instance;
}

PicturePrefetcher::~PicturePrefetcher() {
    {
        // Set under the mutex, so the worker cannot test the flag and then go to sleep after
        // missing the notification.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bStop = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
}

void PicturePrefetcher::Request(const std::string& file, int flag, int displayType) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const Job& j : m_Jobs)
        if (j.file == file && j.flag == flag && j.displayType == displayType) return;
    // The oldest finished picture goes first; one being decoded is never dropped.
    while (m_Jobs.size() >= kMaxJobs) {
        // The victim is the first job that is not Running, so a Queued one can go too. If there is
        // none, the new request is dropped.
        auto victim = m_Jobs.begin();
        while (victim != m_Jobs.end() && victim->state == Job::Running) ++victim;
        if (victim == m_Jobs.end()) return;
        m_Jobs.erase(victim);
    }
    Job job;
    job.file = file;
    job.flag = flag;
    job.displayType = displayType;
    m_Jobs.push_back(std::move(job));
    // The thread starts with the first request; a program that makes none never has one to join.
    if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
    m_Wake.notify_one();
}

bool PicturePrefetcher::Take(const std::string& file, int flag, int displayType, int& rc,
                             CFastPlane::Decoded& out) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        auto it = m_Jobs.begin();
        while (it != m_Jobs.end() && !(it->file == file && it->flag == flag && it->displayType == displayType)) ++it;
        if (it == m_Jobs.end()) return false;
        if (it->state == Job::Running) {
            m_Finished.wait(lock);
            continue;  // the deque may have moved under the wait
        }
        if (it->state == Job::Queued) {
            m_Jobs.erase(it);
            return false;
        }
        // Moved out of the list first, so the file can be looked at without holding up the worker
        // or other callers.
        Job job = std::move(*it);
        m_Jobs.erase(it);
        lock.unlock();
        long long size, mtime;
        Stamp(file, size, mtime);
        if (size != job.size || mtime != job.mtime) return false;
        rc = job.rc;
        out = std::move(job.decoded);
        return true;
    }
}

void PicturePrefetcher::Run() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        auto it = m_Jobs.begin();
        while (it != m_Jobs.end() && it->state != Job::Queued) ++it;
        // Tested before each wait and each new job, so a stop leaves queued jobs undone but lets a
        // running decode finish.
        if (m_bStop) return;
        if (it == m_Jobs.end()) {
            m_Wake.wait(lock);
            continue;
        }
        it->state = Job::Running;
        const std::string file = it->file;
        const int flag = it->flag, displayType = it->displayType;
        lock.unlock();
        long long size, mtime;
        // Stamped before the decode: a file rewritten during it then differs from this stamp in
        // Take, and the result is thrown away.
        Stamp(file, size, mtime);
        CFastPlane::Decoded decoded;
        int rc = CFastPlane::DecodeFile(file, flag, displayType, decoded);
        lock.lock();
        // Request and Take never drop a running job, so it is still here,
        // though the deque may have moved it.
        for (Job& j : m_Jobs) {
            if (j.state == Job::Running && j.file == file && j.flag == flag && j.displayType == displayType) {
                j.state = Job::Done;
                j.rc = rc;
                j.size = size;
                j.mtime = mtime;
                j.decoded = std::move(decoded);
                break;
            }
        }
        m_Finished.notify_all();
    }
}

}  // namespace kitgfx
