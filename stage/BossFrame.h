// What the five bosses share: the frame of a fighting boss (difficulty from
// the remaining life, idle wait, attack choice, pose time, body contact), the
// scoring of a hit by the part struck, the voices, and the two-phase death.
//
// The bosses derive straight from CEnemyBase and each declares its own
// bookkeeping members under the same names, so the shared steps are written
// once here as templates over the boss class. A boss class provides:
//   kBoss          its number, 1 to 5 (the stage sounds 34 + 12 * kBoss + n)
//   kFirstLevel    the difficulty while its life is at 60 % or more
//   kBodyLeft      where its body starts, from its left edge
//   CountIdle()    the idle step after the swoop amplitude
//   RunAttack(f)   frame f of the running attack
//   AfterAttackFrame()  called once m_nAttackTime has gone down
//   ChooseAttack() draws and starts the next attack
#pragma once
#include "CAppMain.h"
#include "CEnemyBase.h"
#include "CPlayerBase.h"

namespace bossframe {

constexpr int kIdleBeforeAttack = 32;
constexpr int kMaxSwoopAmplitude = 96;
constexpr int kHurtPose = 2;
constexpr int kHurtTime = 64;
constexpr int kVoiceRest = 30;
constexpr int kDyingFrames = 120;
constexpr int kStageEndCount = 90;
constexpr int kExplosionType = 10;
constexpr int kFlashType = 3;

// The difficulty for a life of p percent: firstLevel from 60 % up, then one
// and two steps higher.
int LevelFor(int life, int fullLife, int firstLevel);
// Voice n of boss k: stage sound 34 + 12 k + n.
void Voice(CAppMain* app, int boss, int n);
// Voice 1 or 2, drawn when it plays.
void AttackVoice(CAppMain* app, int boss);
// A rectangle of a per-pose table of offsets {left, top, right, bottom}; an
// all-zero entry, a pose or a part outside the table is empty at (x, y).
void TableRect(KitRect* rc, int x, int y, const int (*table)[4], int poses, int parts, int pose, int part);
// The body's rectangle tested against the player, who is hit by touching it.
void TouchPlayer(CGameObject* boss, int bodyLeft);
// Two small explosions at random points of the boss's frame.
void SmallExplosions(CGameObject* boss);
// A flash following the boss at an offset; its making whites out a frame.
void FlashChild(CGameObject* boss, int ox, int oy);
// The interval of the eight-armed spirals (bosses 4 and 5), before the fire
// pattern scales it by the level: wider at the top levels.
int SpiralInterval(int level);
// The player's position, when there is a player.
void KeepPlayerPos(CAppMain* app, int* x, int* y);
// The idle step of bosses 2 to 4: after a swoop the boss flies back to its
// place, 2 pixels a frame.
void IdleSlidingBack(CEnemyBase* boss);

template <class B>
void Start(B& b) {
    b.CEnemyBase::OnStart();
    b.OnMove();
    b.m_lpApp->m_bTimeBonusRun = 1;
    b.m_bHitEnable = 1;
}

template <class B>
void Frame(B& b) {
    if (!b.m_bActivated || b.m_bDying) return;
    if (b.m_nVoiceWait > 0) --b.m_nVoiceWait;
    b.m_lpApp->m_nLevel = LevelFor(b.m_nLife, b.m_nFullLife, B::kFirstLevel);

    if (b.m_nAttackTime == 0) {
        if (b.m_nWorkA < kMaxSwoopAmplitude) ++b.m_nWorkA;
        b.CountIdle();
    }
    if (b.m_nAttackTime > 0) {
        b.RunAttack(b.m_nAttackTime);
        --b.m_nAttackTime;
        b.AfterAttackFrame();
    }
    if (b.m_nAttackTime <= 0 && b.m_nIdleCount >= kIdleBeforeAttack && b.m_nPoseTimer == 0) {
        b.m_nIdleCount = 0;
        b.ChooseAttack();
    }
    // Attack 2 keeps its pose up to the next choice.
    if (b.m_nPoseTimer > 0 && --b.m_nPoseTimer == 0 && b.m_nAttack != 2) b.SetDirection(0);
    TouchPlayer(&b, B::kBodyLeft);
}

// An attack from the choice table: its pose, length and pose time.
template <class B>
void BeginAttack(B& b, int pose, int time, int poseTime) {
    b.SetDirection(pose);
    b.m_nAttackTime = time;
    b.m_nPoseTimer = poseTime;
}

// The choice of bosses 2 to 4: attacks 1 to 3 are short, 4 is the long one
// and a draw of 5 starts nothing.
template <class B>
void BeginThreeShortOneLong(B& b) {
    switch (b.m_nAttack) {
        case 1:
        case 2:
        case 3: BeginAttack(b, 1, 64, 64); break;
        case 4: BeginAttack(b, 3, 128, 128); break;
        default: break;
    }
}

// redParts: the parts whose hit flashes red (part 0, and part 1 of boss 1);
// they score 50 and 20, every other part 10.
template <class B>
void Hit(B& b, int attackerType, CGameObject* attacker, int part, int redParts) {
    b.CEnemyBase::OnHit(attackerType, attacker, part);
    // A hit the enemy base turned away (not yet fighting, no attacker) scores nothing.
    if (!b.m_bHitEnable || !attacker) return;
    CAppMain* app = b.m_lpApp;
    if (part == 0) {
        app->m_nAddScore += 50;
        b.m_nColor = 0xFF;
    } else if (part < redParts) {
        app->m_nAddScore += 20;
        b.m_nColor = 0xFF;
    } else {
        app->m_nAddScore += 10;
    }
    if (b.m_nPoseTimer == 0) {
        b.SetDirection(kHurtPose);
        b.m_nPoseTimer = kHurtTime;
        if (b.m_nVoiceWait == 0) {
            Voice(app, B::kBoss, 4 + static_cast<int>(app->m_Random.Next() % 3));
            b.m_nVoiceWait = kVoiceRest;
        }
    }
}

// The first death phase stops the fight and silences the player's danger;
// the second is the enemy base's large explosion.
template <class B>
void Die(B& b) {
    if (b.m_bDying) {
        b.CEnemyBase::OnDie();
        return;
    }
    CAppMain* app = b.m_lpApp;
    b.SetDirection(0);
    if (CPlayerBase* player = app->GetPlayer()) player->m_bInvincible = 1;
    app->m_bTimeBonusRun = 0;
    Voice(app, B::kBoss, 7);
}

template <class B>
void Dying(B& b) {
    if (b.m_bDying) {
        b.CEnemyBase::OnDying();
        return;
    }
    SmallExplosions(&b);
    if (++b.m_nDyingTime >= kDyingFrames) {
        b.m_bDying = 1;
        b.m_nState = eState_Die;
    }
}

template <class B>
void Destroy(B& b) {
    CAppMain* app = b.m_lpApp;
    app->m_lpBoss = nullptr;
    app->m_nStageEndCount = kStageEndCount;
    app->m_nBossDefeated += 1;
}

// SetParam's values shared by all five.
template <class B>
void SetParam(B& b, int spriteSet, int life, int score) {
    b.SetSprite(spriteSet);
    b.SetDirection(0);
    b.m_nLife = life;
    b.m_nFullLife = life;
    b.m_nScore = score;
    b.m_nSpeed = 4;
    b.m_nPower = 1;
    b.m_nLayer = 2;
    b.m_nPoseTimer = 0;
    b.m_bDying = 0;
    b.m_nDyingTime = 0;
    b.m_nVoiceWait = 0;
    // Not to be hit while it slides in.
    b.m_bHitEnable = 0;
}

}  // namespace bossframe
