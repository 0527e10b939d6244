// Paces the frame loop: WaitFrame returns when the next frame is due.
#pragma once
#include <cstdint>
#include <deque>

class CFrameTimer {
public:
    // Frames whose length the measured rate is taken over.
    static constexpr int kMeasuredFrames = 16;

    void SetFPS(int fps);
    int GetFPS() const { return m_nFPS; }
    void WaitFrame();
    // Frames per second actually reached over the last kMeasuredFrames frames,
    // rounded to the nearest whole number; 0 until that many have been measured.
    // Game timing divides by it, so a steady 30 must read 30, never 29.
    int GetRealFPS() const;

private:
    int m_nFPS = 60;
    uint64_t m_nNext = 0;  // microseconds
    bool m_bStarted = false;
    // When the last kMeasuredFrames + 1 WaitFrame calls returned: a frame is
    // measured once both of its ends are known.
    std::deque<uint64_t> m_Recent;
};
