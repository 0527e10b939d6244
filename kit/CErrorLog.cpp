/*
 * Turns each message into a dated line at the end of the log file. Printf formats its text and
 * passes it to Write, which tells the observer first and then opens, appends to and closes the
 * file for each message.
 */
#include "CErrorLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// Function-local, so the observer is already built when another static object's constructor logs
// something.
std::function<void(const std::string&)>& Observer() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

void CErrorLog::SetObserver(std::function<void(const std::string&)> observer) {
    Observer() = std::move(observer);
}

void CErrorLog::Write(const std::string& message) {
    if (Observer()) Observer()(message);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32], clock[32];
    std::strftime(date, sizeof date, "%Y/%m/%d", &local);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    if (std::FILE* f = std::fopen(FileName(), "ab")) {
        // The message is an argument and not the format, so percent signs in it come out
        // unchanged.
        std::fprintf(f, "%s %s : %s\n", date, clock, message.c_str());
        std::fclose(f);
    }
}

void CErrorLog::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and the real pass keeps the
    // original. "ab %d" with 7 measures 4, and the buffer takes 5 for the terminator.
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
