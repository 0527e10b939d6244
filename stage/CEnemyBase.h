// The base of everything on the enemies' side that can be shot down: life
// counted with tenths, hit sparks and flash, a two-step death, attack bookkeeping.
#pragma once
#include "CPartList.h"
#include "CShooterBase.h"
#include "CStepCounter.h"

class CEnemyBase : public CShooterBase {
public:
    CEnemyBase() = default;
    ~CEnemyBase() override = default;

    virtual void SetParam() {}

    CGameObject* m_lpFired[128] = {};  // valid up to the count the last fire pattern returned
    int m_nIdleCount = 0;
    int m_nAttack = 0;
    int m_nAttackTime = 0;
    unsigned char m_bActivated = 0;
    int m_nMaxLife = 65535;
    int m_nDamageTenths = 0;
    unsigned char m_bMove = 1;
    int m_nBigExplosion = 0;
    unsigned char m_bCollideDying = 0;
    int m_nBurstKind = 0;
    int m_nBurstSpeed = 0;
    int m_nBurstPose = 0;
    CStepCounter m_DyingCounter;
    int m_anSparkWait[60] = {};
    CPartList m_PartList;
    unsigned char m_bShowMeter = 0;
};
