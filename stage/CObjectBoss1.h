// The first stage's boss: bullets and drones from its cannon arm, a beam,
// a spiral of glowing shots and an anchor dropped on the player.
#pragma once
#include "CEnemyBase.h"

class CObjectBoss1 : public CEnemyBase {
public:
    static constexpr int kBoss = 1;
    static constexpr int kFirstLevel = 0;
    static constexpr int kBodyLeft = 128;

    CObjectBoss1() = default;
    ~CObjectBoss1() override = default;

    void OnMove() override;
    void OnStart() override;
    void OnDie() override;
    void OnDying() override;
    void OnDestroy() override;
    void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) override;
    int GetHitRectNum() override { return 5; }
    void GetHitRect(KitRect* rc, int nPart) override;
    void SetParam() override;

    // Steps of the shared boss frame.
    void CountIdle();
    void RunAttack(int f);
    void AfterAttackFrame() {}
    void ChooseAttack();

    int m_nPoseTimer = 0;
    unsigned char m_bDying = 0;
    int m_nDyingTime = 0;
    int m_nKeepX = 0, m_nKeepY = 0;
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;
};
