// A counter that steps between a start and an end value: looping (back to the
// start when the end is reached), clamped (stops at the end), or bouncing
// (turns round at either bound, which it touches exactly).
#pragma once

class CStepCounter {
public:
    CStepCounter() = default;

    // Stores the range and the step; the current value is left as it is.
    void Set(int start, int end, int step, bool bounce = false);
    void SetEnd(int end) { m_nEnd = end; }
    void SetValue(int value) { m_nValue = value; }
    int Get() const { return m_nValue; }
    operator int() const { return m_nValue; }
    int GetStart() const { return m_nStart; }
    int GetEnd() const { return m_nEnd; }
    int GetStep() const { return m_nStep; }
    bool IsBounce() const { return m_bBounce; }

    // Looping: adds the step; reaching the end puts the value back to the start.
    // Bouncing: adds the step, stops on a bound and turns round there.
    void Inc();
    // Adds the step but never goes beyond the end.
    void IncClamp();

private:
    int m_nValue = 0;
    int m_nStart = 0;
    int m_nEnd = 0x7FFFFFFF;
    int m_nStep = 1;
    bool m_bBounce = false;
};
