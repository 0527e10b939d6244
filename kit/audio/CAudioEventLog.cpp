/*
 * Collects audio events in memory while enabled, each stamped with the current frame, and passes
 * them to an optional observer. One mutex guards both the list and the observer; the enabled flag
 * is atomic and is read without it.
 */
#include "CAudioEventLog.h"

#include <atomic>
#include <mutex>

#include "Platform.h"

namespace {
std::atomic<bool> g_enabled{false};
std::mutex g_mutex;
std::function<void(const AudioEvent&)> g_observer;
std::vector<AudioEvent>& Log() {
    static std::vector<AudioEvent> log;
    return log;
}
}  // namespace

void CAudioEventLog::Enable(bool on) { g_enabled = on; }
bool CAudioEventLog::IsEnabled() { return g_enabled; }

void CAudioEventLog::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Log().clear();
}

std::vector<AudioEvent> CAudioEventLog::Events() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a copy made under the lock, so the caller can walk it while recording goes on.
    return Log();
}

void CAudioEventLog::Record(AudioEvent::Kind kind, const std::string& name, int value, int value2) {
    if (!g_enabled) return;
    AudioEvent e;
    e.kind = kind;
    e.frame = kit::CurrentFrame();
    e.name = name;
    e.value = value;
    e.value2 = value2;
    std::function<void(const AudioEvent&)> observer;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Log().push_back(e);
        observer = g_observer;
    }
    // Called on a copy after the lock is released: the mutex is not recursive, so an observer that
    // calls Events, Clear or SetObserver would otherwise deadlock.
    if (observer) observer(e);
}

void CAudioEventLog::SetObserver(std::function<void(const AudioEvent&)> observer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_observer = std::move(observer);
}
