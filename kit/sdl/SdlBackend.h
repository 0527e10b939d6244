// The backend for players: an SDL2 window with the 640x480 game view scaled
// to the window (aspect kept in full screen), keyboard, game controller and
// mouse, and the sound card.
#pragma once
#include <memory>

#include "Backend.h"

namespace kit {
void InstallSdlBackend();
// The same backend, not installed: for a program that wraps it in its own.
std::unique_ptr<Backend> MakeSdlBackend();
// Destroys the installed backend (closing the window, the sound device and SDL).
void UninstallBackend();
}  // namespace kit
