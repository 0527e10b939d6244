// Loads done ahead on one thread of the kit's own: a scene that knows what the
// next scene will load asks for it while it still runs, and the next scene's
// load then only takes the result over, so entering a scene with a large
// sprite sheet or a dozen voices costs its frame no decode.
//
// A request is named by a key that holds everything its outcome depends on,
// and by the file it reads: a result whose file changed after it was read is
// thrown away, so a load that takes one over gives what it would have made.
#pragma once
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kit {

template <class T>
class Prefetcher {
public:
    // Results nobody took are dropped beyond maxKept, oldest first, so a scene
    // that changes its mind costs only a little memory for a while.
    explicit Prefetcher(size_t maxKept) : m_nMaxKept(maxKept) {
        static std::once_flag once;
        std::call_once(once, [] { pthread_atfork(BeforeFork, AfterForkParent, AfterForkChild); });
        Instances().push_back(this);
    }
    ~Prefetcher() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStop = true;
        }
        m_Wake.notify_all();
        if (m_Thread) m_Thread->join();
        auto& all = Instances();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    Prefetcher(const Prefetcher&) = delete;
    Prefetcher& operator=(const Prefetcher&) = delete;

    // Queues work (run on the prefetch thread: it must touch nothing shared)
    // unless a request of that key is queued or done already.
    void Request(const std::string& key, const std::string& file, std::function<int(T&)> work) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const Job& j : m_Jobs)
            if (j.key == key) return;
        while (m_Jobs.size() >= m_nMaxKept) {
            auto victim = m_Jobs.begin();
            while (victim != m_Jobs.end() && victim->state == Job::Running) ++victim;
            if (victim == m_Jobs.end()) return;
            m_Jobs.erase(victim);
        }
        Job job;
        job.key = key;
        job.file = file;
        job.due = std::chrono::steady_clock::now() + kDelay;
        job.work = std::move(work);
        m_Jobs.push_back(std::move(job));
        if (!m_Thread) m_Thread = std::make_unique<std::thread>([this] { Run(); });
        m_Wake.notify_one();
    }

    // The result of the request of that key: true with its code (and out,
    // when the code is 0), waiting while it is under way. A request not yet
    // started is dropped instead (the caller's own load is as quick), and so
    // is one whose file changed after it was read.
    bool Take(const std::string& key, int& rc, T& out) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            auto it = m_Jobs.begin();
            while (it != m_Jobs.end() && it->key != key) ++it;
            if (it == m_Jobs.end()) return false;
            if (it->state == Job::Running) {
                m_Finished.wait(lock);
                continue;  // the deque may have moved under the wait
            }
            if (it->state == Job::Queued) {
                m_Jobs.erase(it);
                m_Finished.notify_all();
                return false;
            }
            Job job = std::move(*it);
            m_Jobs.erase(it);
            lock.unlock();
            long long size, mtime;
            Stamp(job.file, size, mtime);
            if (size != job.size || mtime != job.mtime) return false;
            rc = job.rc;
            out = std::move(job.result);
            return true;
        }
    }

    // Waits until every request made so far is done or dropped, so a test
    // can change the file behind a result it knows is there.
    void Settle() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Finished.wait(lock, [this] {
            for (const Job& j : m_Jobs)
                if (j.state != Job::Done) return false;
            return true;
        });
    }

private:
    struct Job {
        std::string key, file;
        std::function<int(T&)> work;
        enum { Queued, Running, Done } state = Queued;
        std::chrono::steady_clock::time_point due;
        int rc = 0;
        long long size = -1, mtime = 0;  // the file as it was before it was read
        T result{};
    };

    // A request is often made in a scene's first frame, which has loads of its
    // own: the work waits a few frames so it never competes with them.
    static constexpr std::chrono::milliseconds kDelay{100};

    // Size and modification time of a file, size -1 when it cannot be looked at.
    static void Stamp(const std::string& file, long long& size, long long& mtime) {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) {
            size = -1;
            mtime = 0;
            return;
        }
        size = static_cast<long long>(st.st_size);
        mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }

    void Run() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            if (m_bStop) return;
            auto it = m_Jobs.begin();
            while (it != m_Jobs.end() && it->state != Job::Queued) ++it;
            if (it == m_Jobs.end()) {
                m_Wake.wait(lock);
                continue;
            }
            if (std::chrono::steady_clock::now() < it->due) {
                // A copy: the job may be taken or dropped during the wait.
                const auto due = it->due;
                m_Wake.wait_until(lock, due);
                continue;
            }
            it->state = Job::Running;
            const std::string key = it->key, file = it->file;
            std::function<int(T&)> work = std::move(it->work);
            lock.unlock();
            long long size, mtime;
            Stamp(file, size, mtime);
            T result{};
            const int rc = work(result);
            lock.lock();
            // Request and Take never drop a running job, so it is still here,
            // though the deque may have moved it.
            for (Job& j : m_Jobs) {
                if (j.state == Job::Running && j.key == key) {
                    j.state = Job::Done;
                    j.rc = rc;
                    j.size = size;
                    j.mtime = mtime;
                    j.result = std::move(result);
                    break;
                }
            }
            m_Finished.notify_all();
        }
    }

    // A forked copy of the process (the tests run games in one) has no
    // prefetch thread: the lock is held across the fork so the copy never
    // inherits it taken, and the copy starts with no jobs and no thread.
    static std::vector<Prefetcher*>& Instances() {
        static std::vector<Prefetcher*> all;
        return all;
    }
    static void BeforeFork() {
        for (Prefetcher* p : Instances()) p->m_Mutex.lock();
    }
    static void AfterForkParent() {
        for (Prefetcher* p : Instances()) p->m_Mutex.unlock();
    }
    static void AfterForkChild() {
        for (Prefetcher* p : Instances()) {
            (void)p->m_Thread.release();  // that thread exists only in the parent
            p->m_Jobs.clear();
            p->m_Mutex.unlock();
        }
    }

    const size_t m_nMaxKept;
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Finished;
    std::deque<Job> m_Jobs;
    std::unique_ptr<std::thread> m_Thread;
    bool m_bStop = false;
};

}  // namespace kit
