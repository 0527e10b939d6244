// A shared object is mapped by the loader segment by segment; a segment that
// runs past the end of a cut file maps pages with nothing behind them, and the
// first touch kills the process with SIGBUS inside dlopen. So a plug-in is
// looked at before it is handed to the loader: an ELF header of this machine's
// class and byte order, program headers within the file, and every loadable
// segment's file bytes within the file.
#pragma once
#include <string>

// True when the file at path may be handed to dlopen; else why lists the reason.
bool CheckPluginImage(const std::string& path, std::string& why);
