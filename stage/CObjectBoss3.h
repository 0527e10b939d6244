// The third stage's boss: frost spray, homing ice, and eight crystal
// satellites called in from the corners of the screen to one point.
#pragma once
#include "CEnemyBase.h"

class CObjectBoss3 : public CEnemyBase {
public:
    static constexpr int kBoss = 3;
    static constexpr int kFirstLevel = 1;
    static constexpr int kBodyLeft = 64;

    CObjectBoss3() = default;
    ~CObjectBoss3() override = default;

    void OnMove() override;
    void OnStart() override;
    void OnDie() override;
    void OnDying() override;
    void OnDestroy() override;
    void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) override;
    int GetHitRectNum() override { return 4; }
    void GetHitRect(KitRect* rc, int nPart) override;
    void SetParam() override;

    // Satellites missing from the ring are made anew; those still there stay.
    void SpawnSatellites();
    // The satellites that are still in play leave without a trace.
    void ReleaseSatellites();

    // Steps of the shared boss frame.
    void CountIdle();
    void RunAttack(int f);
    void AfterAttackFrame() {}
    void ChooseAttack();

    int m_nPoseTimer = 0;
    unsigned char m_bDying = 0;
    int m_nDyingTime = 0;
    int m_anSatelliteID[8] = {};
    int m_nFullLife = 0;
    int m_nVoiceWait = 0;
};
