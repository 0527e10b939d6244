// The fourth stage's boss.
#pragma once
#include "CEnemyBase.h"

// Extends CEnemyBase with the boss's own timers and dying flag, each of them zero until set.
class CObjectBoss4 : public CEnemyBase {
public:
    CObjectBoss4() = default;
    ~CObjectBoss4() override = default;

    int m_nPoseTimer = 0;
    unsigned char m_bDying = 0;
    int m_nDyingTime = 0;
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;
};
