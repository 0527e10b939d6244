// The player's shield: follows the player while raised and drains the gauge.
#pragma once
#include "CGameObject.h"
#include "CStepCounter.h"

class CObjectShield : public CGameObject {
public:
    CObjectShield() = default;
    ~CObjectShield() override = default;

    void OnCreate() override;
    void OnMove() override;
    void OnDraw() override;

    CStepCounter m_DrainClock;

private:
    // Frames per drained point at the measured frame rate and the level.
    int DrainPeriod() const;
};
