/*
 * Samples the pad into direction and button codes, all up when none is present.
 */
#include "CJoyStick.h"

#include "Backend.h"

void CJoyStick::Poll() {
    kit::InputState state;
    kit::GetBackend().PollInput(state);
    m_bPresent = state.joyPresent;
    std::vector<bool> now(static_cast<size_t>(CodeCount()));
    if (state.joyPresent) {
        now[0] = state.joyY < -kDeadZone;
        now[1] = state.joyY > kDeadZone;
        now[2] = state.joyX < -kDeadZone;
        now[3] = state.joyX > kDeadZone;
        // Buttons past the 32nd keep their codes but never read as held.
        for (int i = 0; i < m_nButtons && i < 32; ++i) now[static_cast<size_t>(4 + i)] = (state.joyButtons >> i) & 1u;
    }
    Store(now);
}
