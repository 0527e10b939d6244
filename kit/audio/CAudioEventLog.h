// An optional record of what the game asked of the sound kit, for tests and
// for the headless backend's reports: every load, play, stop, volume change
// and fade, and every effect request, stamped with the frame (kit::CurrentFrame) it happened in.
// Off until enabled; recording costs nothing while it is off.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AudioEvent {
    enum Kind { Load, Play, Stop, Volume, Fade, Request };
    Kind kind = Load;
    uint64_t frame = 0;
    std::string name;  // file of the sound; for a fade "in", "out" or "stop"
    int value = 0;     // load: result code; volume: hundredths of a dB; fade: component;
                       // request: entry number in the effect list
    int value2 = 0;    // fade: milliseconds; request: 1 restarting, 0 only if silent
};

class CAudioEventLog {
public:
    static void Enable(bool on);
    static bool IsEnabled();
    static void Clear();
    static std::vector<AudioEvent> Events();
    static void Record(AudioEvent::Kind kind, const std::string& name, int value = 0, int value2 = 0);
    // Sees every event as it is recorded (on the thread that caused it).
    static void SetObserver(std::function<void(const AudioEvent&)> observer);
};
