// Small process-wide services the game calls as free functions: the start-up
// arguments, the millisecond clock, the debug window and message boxes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Keeps the command line (without the program name) and the base directory.
void StoreWinMainArgs(int argc, char** argv);
const std::string& GetCommandLineArgs();
const std::string& GetBaseDirectory();
const std::string& GetProgramPath();

// Milliseconds of a monotonic clock (the headless backend's is virtual).
uint32_t timeGetTime();

// The kit's debug window: standard error, plus an observer for tests.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetDebugObserver(std::function<void(const std::string&)> observer);

// A modal message box over the main window; returns the button (kit::MessageBoxResult).
int ShowMessageBox(const std::string& caption, const std::string& text, int flags = 0);

namespace kit {
// Frames pumped so far (CApplication::PumpMessage counts them); sound and
// input records are stamped with it.
uint64_t CurrentFrame();
void AdvanceFrame();
// Services advanced once per frame by the message pump (music fades, ...).
int AddFrameTicker(std::function<void()> tick);
void RemoveFrameTicker(int id);
void RunFrameTickers();
}  // namespace kit

namespace kit {
// Which MP3 decoder the music readers try first (0 or 1); kept and reported
// only, as every music file the game ships is Ogg Vorbis.
void SetMp3DecoderOrder(int order);
int GetMp3DecoderOrder();
}  // namespace kit
