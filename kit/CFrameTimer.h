// Paces the frame loop: WaitFrame returns when the next frame is due.
#pragma once
#include <cstdint>
#include <deque>

class CFrameTimer {
public:
    void SetFPS(int fps);
    int GetFPS() const { return m_nFPS; }
    void WaitFrame();
    // Frames per second actually reached over the recent frames (x 1).
    double GetRealFPS() const;

private:
    int m_nFPS = 60;
    uint64_t m_nNext = 0;  // microseconds
    bool m_bStarted = false;
    std::deque<uint64_t> m_Recent;
};
