// The fifth stage's boss: spirals, rings, a star dropped on the player, and
// a black star core that gathers a ring of bullets and sprays them.
#pragma once
#include "CEnemyBase.h"
#include "CSpriteChara.h"

class CObjectBoss5 : public CEnemyBase {
public:
    static constexpr int kBoss = 5;
    static constexpr int kFirstLevel = 2;
    static constexpr int kBodyLeft = 64;

    CObjectBoss5() = default;
    ~CObjectBoss5() override = default;

    void OnMove() override;
    void OnStart() override;
    void OnDie() override;
    void OnDying() override;
    void OnDestroy() override;
    void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) override;
    int GetHitRectNum() override { return 4; }
    void GetHitRect(KitRect* rc, int nPart) override;
    void SetParam() override;

    // Ring bullets missing from the ring are made anew; those still there stay.
    void SpawnRing();
    // The ring bullets still in play leave without a trace.
    void ReleaseRing();

    // Steps of the shared boss frame.
    void CountIdle() { ++m_nIdleCount; }
    void RunAttack(int f);
    void AfterAttackFrame();
    void ChooseAttack();

    int m_nPoseTimer = 0;
    unsigned char m_bDying = 0;
    int m_nDyingTime = 0;
    int m_nKeepX = 0, m_nKeepY = 0;
    int m_anRingID[16] = {};
    CSpriteCursor m_FlashCursor;
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;
};
