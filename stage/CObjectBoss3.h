// The third stage's boss.
#pragma once
#include "CEnemyBase.h"

class CObjectBoss3 : public CEnemyBase {
public:
    CObjectBoss3() = default;
    ~CObjectBoss3() override = default;

    int m_nPoseTimer = 0;
    unsigned char m_bDying = 0;
    int m_nDyingTime = 0;
    int m_anSatelliteID[8] = {};
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;
};
