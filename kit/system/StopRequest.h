// The system's request that the program end: SIGTERM (a logout, a kill),
// SIGHUP (the session or terminal gone) and SIGINT (Ctrl+C). A desktop that
// logs out follows its request with SIGKILL a few seconds later, so the
// request is heard wherever the game waits (the frame loop, a menu, a
// dialog, a message box, an upload) and ends the run the orderly way, its
// save written and its single-instance guard taken down.
#pragma once

namespace kit {

// Catches the three signals while it lives and puts the previous handlers
// back when it goes; a request lasts as long as the scope it came in.
class StopSignalScope {
public:
    StopSignalScope();
    ~StopSignalScope();
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;
};

// True once one of the signals came in.
bool StopRequested();
// Readable (for poll) once a stop was requested; -1 before the first scope.
int StopRequestFd();

}  // namespace kit
