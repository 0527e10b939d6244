// The keyboard, by DirectInput scan code (0x01 Esc, 0x1C Enter, 0x2C Z,
// 0xC8 up arrow, ...). The backends map physical keys onto these codes.
#pragma once
#include "CKeyInputDevice.h"

class CDIKeyboard : public CKeyInputDevice {
public:
    void Poll() override;
    int CodeCount() const override { return 256; }
};
