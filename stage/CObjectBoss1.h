// The first stage's boss.
#pragma once
#include "CEnemyBase.h"

class CObjectBoss1 : public CEnemyBase {
public:
    CObjectBoss1() = default;
    ~CObjectBoss1() override = default;

    int m_nPoseTimer = 0;
    unsigned char m_bDying = 0;
    int m_nDyingTime = 0;
    int m_nKeepX = 0, m_nKeepY = 0;
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;
};
