// The error log: every failure the game reports lands as one line
// "date time : message" appended to ErrorLog.txt in the current folder.
#pragma once
#include <functional>
#include <string>

class CErrorLog {
public:
    // printf-style; the formatted text is the message.
    static void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Writes a message as it stands (no format expansion).
    static void Write(const std::string& message);
    // Tests watch the log through this; null restores plain file writing only.
    static void SetObserver(std::function<void(const std::string&)> observer);
    static const char* FileName() { return "ErrorLog.txt"; }
};
