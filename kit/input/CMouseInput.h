// The mouse as sampled once per frame, with a click guard that scenes set so
// a click that ended one scene is not seen by the next.
#pragma once

class CMouseInput {
public:
    // Samples position and buttons; counts a guard down by one frame.
    void Update();
    void GetPos(int& x, int& y) const { x = m_nX; y = m_nY; }
    // Buttons pressed since the previous update.
    void GetPushed(bool& bLeft, bool& bRight) const { bLeft = m_bPushL; bRight = m_bPushR; }
    void GetPressed(bool& bLeft, bool& bRight) const { bLeft = m_bDownL; bRight = m_bDownR; }
    void SetGuard(int frames) { m_nGuard = frames; }
    bool IsGuarded() const { return m_nGuard > 0; }

private:
    int m_nX = 0, m_nY = 0;
    bool m_bDownL = false, m_bDownR = false;
    bool m_bPushL = false, m_bPushR = false;
    int m_nGuard = 0;
};
