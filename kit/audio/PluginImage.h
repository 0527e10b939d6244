// A shared object is mapped by the loader segment by segment; a segment that
// runs past the end of a cut file maps pages with nothing behind them, and the
// first touch kills the process with SIGBUS inside dlopen. So a plug-in is
// looked at before it is handed to the loader: an ELF header of this machine's
// class and byte order, program headers within the file, and every loadable
// segment's file bytes within the file.
#pragma once
#include <string>

// Which file a name stood for, and as it was: a plug-in that changed after
// it was looked at or tried is not the one that passed.
struct PluginStamp {
    unsigned long long dev = 0, ino = 0, size = 0;
    long long mtime = 0, ctime = 0;
    bool operator==(const PluginStamp&) const = default;
};

// True when the file at path may be handed to dlopen; else why lists the
// reason. stamp, when given, receives the file it looked at.
bool CheckPluginImage(const std::string& path, std::string& why, PluginStamp* stamp = nullptr);
// The file at path now; false when there is none.
bool StampPlugin(const std::string& path, PluginStamp& stamp);
