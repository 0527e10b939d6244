/*
 * Derives button pushes by comparing each mouse sample with the last.
 */
#include "CMouseInput.h"

#include "Backend.h"

void CMouseInput::Update() {
    kit::InputState state;
    kit::GetBackend().PollInput(state);
    bool left = state.mouseButtons & 1u;
    bool right = state.mouseButtons & 2u;
    // Must come before the held flags take the new sample.
    m_bPushL = left && !m_bDownL;
    m_bPushR = right && !m_bDownR;
    m_bDownL = left;
    m_bDownR = right;
    m_nX = state.mouseX;
    m_nY = state.mouseY;
    if (m_nGuard > 0) --m_nGuard;
}
