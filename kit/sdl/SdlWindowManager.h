// What the desktop around the game's window can do for it.
#pragma once
#include <SDL.h>

namespace kit {
// Whether a window manager looks after the window, so that full screen can
// be asked of it (on a bare X server nobody answers that request).
bool WindowManagerRuns(SDL_Window* window);
}  // namespace kit
