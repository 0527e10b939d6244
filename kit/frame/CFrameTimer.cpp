/*
 * Keeps a schedule of due times one period apart and sleeps up to the next, noting each return so
 * the real rate can be measured.
 */
#include "CFrameTimer.h"

#include "Backend.h"

void CFrameTimer::SetFPS(int fps) {
    m_nFPS = fps > 0 ? fps : 1;
}

void CFrameTimer::WaitFrame() {
    kit::Backend& b = kit::GetBackend();
    const uint64_t period = 1000000ull / static_cast<uint64_t>(m_nFPS);
    uint64_t now = b.MicroTicks();
    if (!m_bStarted) {
        m_nNext = now;
        m_bStarted = true;
    }
    // Counted from the last due time, not from now, so small delays do not add up.
    m_nNext += period;
    if (m_nNext + 4 * period < now) {
        // Fell far behind (a dialog, a slow machine): start counting afresh
        // rather than racing through the missed frames.
        m_nNext = now;
    } else if (m_nNext > now) {
        b.SleepUntilMicro(m_nNext);
    }
    uint64_t t = b.MicroTicks();
    m_Recent.push_back(t);
    while (m_Recent.size() > static_cast<size_t>(kMeasuredFrames) + 1) m_Recent.pop_front();
}

int CFrameTimer::GetRealFPS() const {
    if (m_Recent.size() < static_cast<size_t>(kMeasuredFrames) + 1) return 0;
    const uint64_t span = m_Recent.back() - m_Recent.front();
    if (span == 0) return 0;
    const uint64_t frames = static_cast<uint64_t>(kMeasuredFrames);
    // Adding half the divisor rounds: a span of 540000 is 29.6 and reads 30.
    return static_cast<int>((frames * 2000000ull + span) / (2 * span));
}
