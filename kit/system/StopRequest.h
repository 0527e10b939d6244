// The system's request that the program end: SIGTERM (a logout, a kill),
// SIGHUP (the session or terminal gone) and SIGINT (Ctrl+C). A desktop that
// logs out follows its request with SIGKILL a few seconds later, so the
// request is heard wherever the game waits (the frame loop, a menu, a
// dialog, a message box, an upload) and ends the run the orderly way, its
// save written and its single-instance guard taken down.
#pragma once

namespace kit {

// Catches the three signals while it lives and puts the previous handlers
// back when it goes; a request lasts as long as the scope it came in. Once
// the signals are held for the process (below), a scope changes nothing.
class StopSignalScope {
public:
    StopSignalScope();
    ~StopSignalScope();
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;
};

// For a program's own main, before anything else: the three signals are
// caught from here until the process has ended, so a second or third one
// that comes while the run shuts down (after the game's scope has gone,
// while the backend closes, as the process exits) cannot turn an orderly
// end into a kill. A request that comes before the run starts is kept for it.
void HoldStopSignalsUntilExit();

// True once one of the signals came in.
bool StopRequested();
// Readable (for poll) once a stop was requested; -1 before the signals are
// first caught.
int StopRequestFd();

}  // namespace kit
