// The second stage's boss.
#pragma once
#include "CEnemyBase.h"

class CObjectBoss2 : public CEnemyBase {
public:
    CObjectBoss2() = default;
    ~CObjectBoss2() override = default;

    int m_nPoseTimer = 0;
    unsigned char m_bDying = 0;
    int m_nDyingTime = 0;
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;
};
