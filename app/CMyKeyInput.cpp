#include "CMyKeyInput.h"

#include <cstring>

namespace {
// Keyboard scan codes per button, in binding order (0 ends a list).
const int kKeys[16][4] = {
    {0x01},              // 0 Esc
    {0x48, 0xC8},        // 1 up: keypad 8, up arrow
    {0x50, 0xD0},        // 2 down
    {0x4B, 0xCB},        // 3 left
    {0x4D, 0xCD},        // 4 right
    {0x1C, 0x2C},        // 5 Enter, Z
    {0x39, 0x2D, 0x9C},  // 6 Space, X, keypad Enter
    {0x2E},              // 7 C
    {0x2F},              // 8 V
    {0x3F},              // 9 F5
    {},                  // 10
    {},                  // 11
    {0x21},              // 12 F
    {0x1E},              // 13 A
    {0x1F},              // 14 S
    {0x20},              // 15 D
};
// Joystick key code per button (-1: none): 0 to 3 the directions, 4 + i button i + 1.
const int kJoy[16] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1, -1, -1};
}  // namespace

CMyKeyInput::CMyKeyInput() {
    m_JoyStick.SetButtonCount(8);
    int keyboard = AddDevice(&m_Keyboard);
    int joystick = AddDevice(&m_JoyStick);
    for (int b = 0; b < 16; ++b) {
        for (int k : kKeys[b]) {
            if (k) Bind(b, keyboard, k);
        }
        if (kJoy[b] >= 0) Bind(b, joystick, kJoy[b]);
    }
    m_bReplay = 0;
}

CMyKeyInput::~CMyKeyInput() = default;

bool CMyKeyInput::IsPress(int nButton) const {
    if (m_bReplay) return nButton >= 0 && nButton < 16 && m_abyReplayKey[nButton] != 0;
    return CKeyMap::IsPress(nButton);
}

bool CMyKeyInput::IsPush(int nButton) const {
    if (m_bReplay) return nButton >= 0 && nButton < 16 && m_abyReplayKey[nButton] != 0;
    return CKeyMap::IsPush(nButton);
}

void CMyKeyInput::ClearReplayKeys() { std::memset(m_abyReplayKey, 0, sizeof m_abyReplayKey); }
