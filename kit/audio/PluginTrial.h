// A plug-in is tried in a short-lived process of its own before the game
// loads it: a damaged one can crash or hang the loader, or its own code once
// called, and inside the game that would take the game down at every start.
// The trial program (tolvernquist-plugin-check, beside the running program)
// loads the plug-in as the kit would and has it read short sounds of its
// own; only a plug-in that answered there is loaded here. The trial program
// is started with posix_spawn, never by forking the running game, and is
// given a couple of seconds. It runs in a process group of its own, and the
// whole group is killed once the trial has answered, failed or run out of
// time, so nothing the plug-in starts there outlives the trial.
//
// A trial shows only that the plug-in loads and reads the trial's sounds:
// a plug-in whose fault shows later (on some other file, after many frames)
// passes it and can still take the game down.
#pragma once
#include <string>

enum class PluginTrial {
    kAnswered,     // loaded, offered its interface and read the sounds
    kNoEntry,      // loaded, but has no entry point
    kNoInterface,  // loaded, but offers no usable interface
    kFailed,       // did not load, crashed, hung, or read the sounds wrongly
};

// Tries the plug-in at path; why says what went wrong.
PluginTrial TryPluginApart(const std::string& path, std::string& why);

// The trial program: beside the running program's file.
std::string PluginTrialProgram();
// How long a trial may take, in milliseconds (0 or less: the usual limit);
// tests lengthen it for runs under the sanitizers or shorten it.
void SetPluginTrialLimit(int milliseconds);
