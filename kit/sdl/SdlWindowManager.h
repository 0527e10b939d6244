// What the desktop around the game's window can do for it.
#pragma once
#include <SDL.h>

namespace kit {
// Whether a window manager looks after the window, so that full screen can
// be asked of it (on a bare X server nobody answers that request).
bool WindowManagerRuns(SDL_Window* window);
// The window's own on X (0 on another display).
unsigned long XWindowOf(SDL_Window* window);
// A system event that is a press or a release of a button on the X window:
// SDL's number of the button and the place X gives it, in the window's pixels.
bool XButtonEvent(const SDL_Event& e, unsigned long window, int& button, int& x, int& y);
}  // namespace kit
