#pragma once
#include <SDL.h>

namespace kit {
// The DirectInput scan code of a physical key (0 when the game has no use for it).
int DikFromScancode(SDL_Scancode code);
}
