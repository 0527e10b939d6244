/*
 * Turns the backend's key bytes into held flags, one per scan code.
 */
#include "CDIKeyboard.h"

#include "Backend.h"

void CDIKeyboard::Poll() {
    kit::InputState state;
    kit::GetBackend().PollInput(state);
    std::vector<bool> now(256);
    for (int i = 0; i < 256; ++i) now[static_cast<size_t>(i)] = state.keys[i] != 0;
    Store(now);
}
