// The error log: every failure the game reports lands as one line
// "date time : message" appended to ErrorLog.txt in the current folder.
// Within one run a message is written the first time it comes; repeats of
// it are only counted, and the count is written at 10, 100, 1000, ... and at
// the end of the run, so a failure that recurs every frame cannot make the
// file grow without bound. A link (symbolic or hard), or anything else but
// a plain file, at that name is never written through: the lines go to
// standard error.
#pragma once
#include <functional>
#include <string>

class CErrorLog {
public:
    // printf-style; the formatted text is the message.
    static void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Writes a message as it stands (no format expansion). The observer sees
    // every call, repeats included.
    static void Write(const std::string& message);
    // Writes the counts of repeated messages that the file does not show yet
    // (done at exit by itself).
    static void FlushRepeats();
    // Tests watch the log through this; null restores plain file writing only.
    static void SetObserver(std::function<void(const std::string&)> observer);
    static const char* FileName() { return "ErrorLog.txt"; }
};
