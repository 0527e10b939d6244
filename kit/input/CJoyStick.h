// The first joystick or game controller. Key codes: 0 up, 1 down, 2 left,
// 3 right, then 4 + i for button i + 1.
#pragma once
#include "CKeyInputDevice.h"

class CJoyStick : public CKeyInputDevice {
public:
    void SetButtonCount(int buttons) { m_nButtons = buttons < 0 ? 0 : buttons; }
    int GetButtonCount() const { return m_nButtons; }
    bool IsPresent() const { return m_bPresent; }
    void Poll() override;
    int CodeCount() const override { return 4 + m_nButtons; }

    // Axis travel (of 1000) past which a direction counts as held.
    static constexpr int kDeadZone = 500;

private:
    int m_nButtons = 0;
    bool m_bPresent = false;
};
