#include "CErrorLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
std::function<void(const std::string&)>& Observer() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

// What this run has written to one ErrorLog.txt. A failure that happens every
// frame would otherwise fill the disk: its first line is written at once, and
// repeats only as a running count at 10, 100, 1000, ... times and once more,
// with the final count, at the end of the run.
struct RunLog {
    std::mutex mutex;
    std::string path;  // the log this run writes to; tests move between folders
    struct Seen {
        unsigned long long count = 0;
        unsigned long long written = 0;  // the count the file last showed
    };
    std::unordered_map<std::string, Seen> seen;
    bool flushAtExit = false;
};

RunLog& Log() {
    static RunLog* log = new RunLog;  // never destroyed: the exit flush and late writers need it
    return *log;
}

void WriteWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::string CurrentLogPath() {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return CErrorLog::FileName();
    return std::string(buf) + "/" + CErrorLog::FileName();
}

// The log is a file of the game's folder by a fixed name, so anyone who can
// write there could plant a link to a file of the player's under it: a link
// (a hard one too: the file then has more than one name), or anything but a
// plain file, is never written through, and its lines go to standard error
// instead, as do they when the log cannot be opened.
void AppendLine(const std::string& path, const std::string& message) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32], clock[32];
    std::strftime(date, sizeof date, "%Y/%m/%d", &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    const std::string line = std::string(date) + " " + clock + " : " + message + "\n";
    // Non-blocking, so a FIFO in its place cannot hold the game in open().
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1)) {
        close(fd);
        fd = -1;
    }
    WriteWhole(fd >= 0 ? fd : STDERR_FILENO, line);
    if (fd >= 0) close(fd);
}

std::string CountLine(const std::string& message, unsigned long long count) {
    return message + " （この実行で計" + std::to_string(count) + "回）";
}

void FlushLocked(RunLog& log) {
    for (auto& [message, seen] : log.seen) {
        if (seen.count > seen.written) {
            AppendLine(log.path, CountLine(message, seen.count));
            seen.written = seen.count;
        }
    }
}

bool IsPowerOfTen(unsigned long long n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}
}  // namespace

void CErrorLog::SetObserver(std::function<void(const std::string&)> observer) {
    Observer() = std::move(observer);
}

void CErrorLog::Write(const std::string& message) {
    if (Observer()) Observer()(message);
    RunLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    const std::string path = CurrentLogPath();
    if (path != log.path) {
        FlushLocked(log);
        log.seen.clear();
        log.path = path;
    }
    if (!log.flushAtExit) {
        log.flushAtExit = true;
        std::atexit([] { CErrorLog::FlushRepeats(); });
    }
    RunLog::Seen& seen = log.seen[message];
    ++seen.count;
    if (seen.count == 1) {
        AppendLine(log.path, message);
        seen.written = 1;
    } else if (IsPowerOfTen(seen.count)) {
        AppendLine(log.path, CountLine(message, seen.count));
        seen.written = seen.count;
    }
}

void CErrorLog::FlushRepeats() {
    RunLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    FlushLocked(log);
}

void CErrorLog::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    Write(text);
}
