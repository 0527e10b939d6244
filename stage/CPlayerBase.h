// The player's craft: reads the buttons, flies inside the play area, shoots,
// raises its shield, launches the special attack and takes the hits.
#pragma once
#include "CObjectShield.h"
#include "CShooterBase.h"
#include "CStepCounter.h"

// Base for the playable characters: a derived class changes the weapons and values through the
// virtual hooks, while the order of a move stays in OnMove.
class CPlayerBase : public CShooterBase {
public:
    CPlayerBase() = default;
    ~CPlayerBase() override = default;

    void OnDraw() override;
    void OnMove() override;
    void OnCreate() override;
    void OnStart() override;
    void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) override;
    bool IsHit(const KitRect* rc, int nPart) override;

    virtual void SetParam();
    // Called on each move the shot button counts, so an override has to keep its own firing
    // interval.
    virtual void FireShot(int power);
    // Takes the place of FireShot when the application's m_nStyle is not 0.
    virtual void FireShotAlt(int power) {}
    virtual void OnSpecialStart() {}
    virtual void LaunchSpecial();
    virtual void OnDebug() {}

    int m_nPoseIndex = 0;
    int m_anPoseTable[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    int m_nPoseTime = 0;
    int m_nStartTime = 30;
    int m_nShotWait = 0;
    // Cleared when m_nInvincibleTime runs out, so set both together.
    unsigned char m_bInvincible = 0;
    int m_nInvincibleTime = 0;
    int m_nStunTime = 0;
    unsigned char m_bFalling = 0;
    int m_nFallTime = 0;
    CStepCounter m_GaugeClock;
    // Indexed by button number; Control fills 5 to 8.
    unsigned char m_abPress[16] = {};
    int m_nShotKey = 5, m_nShieldKey = 6, m_nSpecialKey = 7;
    // Blocks shots, shield, items and damage until the sweep clears it.
    unsigned char m_bSpecial = 0;
    int m_nSpecialWait = 0;
    int m_anGhostX[3] = {}, m_anGhostY[3] = {};
    // Stays set while the shield sleeps; m_bShield tells whether it is raised.
    CObjectShield* m_lpShield = nullptr;
    unsigned char m_bShield = 0;
    int m_nIdleTime = 0;

private:
    void Control(bool& quiet);
    void Regenerate(bool quiet);
};
