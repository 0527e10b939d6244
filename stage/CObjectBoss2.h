// The second stage's boss: breath from its lowered head, needles of storm
// light, a ring of diamond shots and a swoop across the screen.
#pragma once
#include "CEnemyBase.h"

class CObjectBoss2 : public CEnemyBase {
public:
    static constexpr int kBoss = 2;
    static constexpr int kFirstLevel = 1;
    static constexpr int kBodyLeft = 64;

    CObjectBoss2() = default;
    ~CObjectBoss2() override = default;

    void OnMove() override;
    void OnStart() override;
    void OnDie() override;
    void OnDying() override;
    void OnDestroy() override;
    void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) override;
    int GetHitRectNum() override { return 4; }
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
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;

private:
    void Swoop();
};
