// The fifth stage's boss.
#pragma once
#include "CEnemyBase.h"
#include "CSpriteChara.h"

class CObjectBoss5 : public CEnemyBase {
public:
    CObjectBoss5() = default;
    ~CObjectBoss5() override = default;

    int m_nPoseTimer = 0;
    unsigned char m_bDying = 0;
    int m_nDyingTime = 0;
    int m_nKeepX = 0, m_nKeepY = 0;
    int m_anRingID[16] = {};
    CSpriteCursor m_FlashCursor;
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;
};
