// The game's 16 virtual buttons over the keyboard and the first joystick.
#pragma once
#include "CDIKeyboard.h"
#include "CJoyStick.h"
#include "CKeyMap.h"

class CMyKeyInput : public CKeyMap {
public:
    CMyKeyInput();
    ~CMyKeyInput() override;

    bool IsPress(int nButton) const;
    bool IsPush(int nButton) const;
    void ClearReplayKeys();

    CDIKeyboard m_Keyboard;
    CJoyStick m_JoyStick;
    unsigned char m_bReplay = 0;
    unsigned char m_abyReplayKey[16] = {};
};
