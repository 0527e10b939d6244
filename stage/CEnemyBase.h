// The base of everything on the enemies' side that can be shot down: life
// counted with tenths, hit sparks and flash, a two-step death, attack
// bookkeeping, and the fire patterns every enemy and boss shoots with.
#pragma once
#include "CPartList.h"
#include "CShooterBase.h"
#include "CStepCounter.h"
#include "ShotParam.h"

class CEnemyBase : public CShooterBase {
public:
    static constexpr int kFiredCapacity = 128;
    static constexpr int kSparkRows = 60;

    CEnemyBase() = default;
    ~CEnemyBase() override;

    void OnTick() override;
    void OnDraw() override;
    void OnCreate() override;
    void OnStart() override;
    void OnDie() override;
    void OnDying() override;
    void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) override;
    CObjectBullet* ShotTwoStep(int x1, int y1, int pose1, int kind1, int duration1, int x2, int y2, int pose2,
                               int kind2, int duration2, unsigned char hittable) override;
    // The bosses fill in their own values here; OnCreate calls it last.
    virtual void SetParam() {}

    // A shootable enemy on this enemy's sprite set with a one-step program, or
    // null when none could be made.
    CGameObject* SpawnChild(int x, int y, int nPose, int nKind, int nPower, int nSpeed, int nLife, int nAngle,
                            unsigned char bPierce, int nDrawMode, int nAlpha, int nDuration);

    // One call a frame with the caller's frame counter; a volley leaves only in
    // the frames where the counter is a multiple of the (level-scaled)
    // interval. Returns how many objects the call made and lists them first
    // in m_lpFired.
    int Fire(int x, int y, int pose, int pattern, int power, int speed, int life, int angle, int pierce,
             int drawMode, int count, int interval, int aim, int minInterval);
    int FirePattern(ShotParam param);

    bool IsBoss() const { return m_nObjectType >= 16; }

    CGameObject* m_lpFired[kFiredCapacity] = {};  // valid up to the count the last fire pattern returned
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
    int m_anSparkWait[kSparkRows] = {};
    CPartList m_PartList;
    unsigned char m_bShowMeter = 0;

private:
    // The volley of one pattern kind; each object made goes through Record.
    void Volley(const ShotParam& p, int speed, int interval, int angle, int* made);
    void Record(CGameObject* obj, int* made);
    CObjectBullet* PlainShot(const ShotParam& p, int kind, int speed, int angle, bool weak);
    void UpdateLifeMeter();
};
