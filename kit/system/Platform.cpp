/*
 * Holds process-wide state in file-level variables and hands the clock and message boxes to the
 * backend. StoreWinMainArgs fills the strings that the getters return by reference, so they stay
 * empty until it has run. The frame counter and the tickers are independent: AdvanceFrame only
 * counts and RunFrameTickers only calls, so a full frame step needs both.
 */
#include "Platform.h"

#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Backend.h"
#include "StopRequest.h"

namespace {
std::string g_commandLine;
std::string g_baseDirectory;
std::string g_programPath;
std::function<void(const std::string&)> g_debugObserver;
}  // namespace

void StoreWinMainArgs(int argc, char** argv) {
    g_commandLine.clear();
    for (int i = 1; i < argc; ++i) {
        // Joined with single spaces and no quoting: the arguments "a b" and "c" become "a b c", so
        // the original boundaries are lost.
        if (i > 1) g_commandLine += ' ';
        g_commandLine += argv[i];
    }
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) g_baseDirectory = buf;
    // readlink writes no terminator, so one byte is held back for the zero added below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        g_programPath = buf;
    } else if (argc > 0) {
        g_programPath = argv[0];
    }
}

const std::string& GetCommandLineArgs() { return g_commandLine; }
const std::string& GetBaseDirectory() { return g_baseDirectory; }
const std::string& GetProgramPath() { return g_programPath; }

uint32_t timeGetTime() {
    // The cast wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction still gives correct
    // intervals across one wrap.
    return static_cast<uint32_t>(kit::GetBackend().MicroTicks() / 1000);
}

void SetDebugObserver(std::function<void(const std::string&)> observer) {
    g_debugObserver = std::move(observer);
}

void DebugPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vector<char> buf(1024);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buf.data(), buf.size(), format, copy);
    va_end(copy);
    // n excludes the terminator: 1023 characters fit, while 1024 need a second pass into 1025
    // bytes. That pass reads args, still unused because the first consumed the copy.
    if (n >= static_cast<int>(buf.size())) {
        buf.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
    }
    va_end(args);
    std::string text(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
    if (g_debugObserver) g_debugObserver(text);
    std::fprintf(stderr, "%s%s", text.c_str(), (!text.empty() && text.back() == '\n') ? "" : "\n");
}

int ShowMessageBox(const std::string& caption, const std::string& text, int flags) {
    if (kit::StopRequested()) {
        // Nobody is left to answer: the text goes where it can still be read,
        // and the box gives the answer Esc would give.
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
        return (flags & 0xF) == kit::kMbYesNo ? kit::kIdNo : kit::kIdOk;
    }
    return kit::GetBackend().MessageBox(caption, text, flags);
}

namespace kit {
namespace {
uint64_t g_frame = 0;
int g_nextTicker = 1;
std::vector<std::pair<int, std::function<void()>>>& Tickers() {
    static std::vector<std::pair<int, std::function<void()>>> tickers;
    return tickers;
}
}  // namespace

uint64_t CurrentFrame() { return g_frame; }
void AdvanceFrame() { ++g_frame; }

int AddFrameTicker(std::function<void()> tick) {
    int id = g_nextTicker++;
    Tickers().emplace_back(id, std::move(tick));
    return id;
}

void RemoveFrameTicker(int id) {
    auto& t = Tickers();
    for (auto it = t.begin(); it != t.end(); ++it) {
        if (it->first == id) {
            t.erase(it);
            return;
        }
    }
}

void RunFrameTickers() {
    // A ticker may remove itself; walk a copy of the ids.
    std::vector<int> ids;
    for (auto& p : Tickers()) ids.push_back(p.first);
    for (int id : ids) {
        for (auto& p : Tickers()) {
            if (p.first == id) {
                // Calling a copy keeps the function alive if it removes its own entry. The break
                // then leaves the loop before iterators that such a change invalidated are used
                // again.
                auto fn = p.second;
                fn();
                break;
            }
        }
    }
}
}  // namespace kit

namespace kit {
namespace {
int g_mp3Order = 0;
}
void SetMp3DecoderOrder(int order) { g_mp3Order = order; }
int GetMp3DecoderOrder() { return g_mp3Order; }
}  // namespace kit
