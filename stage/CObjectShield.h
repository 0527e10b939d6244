// The player's shield: follows the player while raised and drains the gauge.
#pragma once
#include "CGameObject.h"
#include "CStepCounter.h"

class CObjectShield : public CGameObject {
public:
    CObjectShield() = default;
    ~CObjectShield() override = default;

    CStepCounter m_DrainClock;
};
