// The backend for players: an SDL2 window with the 640x480 game view scaled
// to the window (aspect kept in full screen), keyboard, game controller and
// mouse, and the sound card.
#pragma once
#include "Backend.h"

namespace kit {
void InstallSdlBackend();
// Destroys the installed backend (closing the window, the sound device and SDL).
void UninstallBackend();
}  // namespace kit
