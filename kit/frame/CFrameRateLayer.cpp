/*
 * Blits a cached text plane holding the timer's measured rate while enabled; until enough frames
 * are measured the rate is 0 and reads "0 fps".
 */
#include "CFrameRateLayer.h"

#include <cstdio>

#include "CFrameTimer.h"

void CFrameRateLayer::OnDraw(CFastPlane* plane) {
    if (!Draws()) return;
    int fps = m_lpTimer->GetRealFPS();
    if (fps != m_nShown) {
        // Re-render only when the figure changes.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d fps", fps);
        m_Text.GetFont()->SetSize(16);
        m_Text.GetFont()->SetText(buf);
        m_Text.Update();
        m_nShown = fps;
    }
    plane->BltKeyed(m_Text.GetPlane(), 4, 4);
}
