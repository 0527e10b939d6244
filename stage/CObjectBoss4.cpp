/*
 * Supplies the fourth boss's part of the shared boss frame: five poses of hit boxes, an attack
 * roll and the attacks themselves. bossframe handles start, frame, hit and death. ChooseAttack
 * stores the roll in m_nAttack and RunAttack acts on it as f counts down, the first three attacks
 * from 64 and the fourth from 128.
 */
#include "CObjectBoss4.h"

#include "BossFrame.h"

namespace {
const int kHitTable[5][4][4] = {
    {{128, 120, 304, 200}, {128, 24, 304, 120}, {128, 200, 304, 456}, {}},
    {{72, 184, 128, 240}, {128, 24, 312, 192}, {128, 192, 280, 456}, {}},
    {{104, 128, 280, 216}, {112, 40, 288, 304}, {112, 192, 288, 304}, {160, 304, 288, 464}},
    {{136, 120, 192, 200}, {136, 32, 312, 120}, {136, 200, 312, 464}, {}},
    {{144, 144, 200, 232}, {144, 40, 336, 144}, {144, 200, 336, 304}, {184, 304, 336, 440}},
};
}  // namespace

void CObjectBoss4::SetParam() { bossframe::SetParam(*this, 8, 550, 5500); }

void CObjectBoss4::OnStart() { bossframe::Start(*this); }
void CObjectBoss4::OnMove() { bossframe::Frame(*this); }
void CObjectBoss4::OnDie() { bossframe::Die(*this); }
void CObjectBoss4::OnDying() { bossframe::Dying(*this); }
void CObjectBoss4::OnDestroy() { bossframe::Destroy(*this); }

void CObjectBoss4::OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) {
    bossframe::Hit(*this, nAttackerType, lpAttacker, nPart, 1);
}

void CObjectBoss4::GetHitRect(KitRect* rc, int nPart) {
    // The 5 and 4 must match the table's first two dimensions, since only a pointer to its first
    // box is passed.
    bossframe::TableRect(rc, m_nX, m_nY, &kHitTable[0][0], 5, 4, m_nDirection, nPart);
}

void CObjectBoss4::CountIdle() { bossframe::IdleSlidingBack(this); }

void CObjectBoss4::ChooseAttack() {
    m_nAttack = static_cast<int>(m_lpApp->m_Random.Next() % 5) + 1;
    bossframe::BeginThreeShortOneLong(*this);
}

void CObjectBoss4::RunAttack(int f) {
    CAppMain* app = m_lpApp;
    const int x = m_nX, y = m_nY;
    switch (m_nAttack) {
        case 1: {  // eight arms of a turning star spiral
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            const int interval = bossframe::SpiralInterval(app->m_nLevel);
            // Arms stand 64 apart, an eighth of the 512-unit circle, and turn 2 units a frame: by
            // f 32 the first arm points where the second began.
            for (int i = 0; i < 8; ++i)
                Fire(x + 40, y + 192, 6, 1, 1, 4, 0, 2 * (64 - f) + 64 * i, 1, 0, 64 - f, interval, 0, 8);
            break;
        }
        case 2:  // star shots fanned toward the left
            if (f == 64) {
                bossframe::AttackVoice(app, kBoss);
            } else {
                // r is 0 to 127, so the angle runs from 192 to 319, about an eighth of a turn
                // either side of 256, straight left.
                const int r = static_cast<int>(app->m_Random.Next() & 127);
                Fire(x + 40, y + 192, 6, 1, 1, 5, 0, 192 + r, 0, 0, 64 - f, 4, 0, 8);
            }
            break;
        case 3: {  // cogs thrown all around
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            const int pose = 8 + static_cast<int>(app->m_Random.Next() % 3);
            const int angle = static_cast<int>(app->m_Random.Next() & 511);
            Fire(x + 40, y + 192, pose, 32, 1, 8, 0, angle, 0, 0, f, 8, 0, 8);
            break;
        }
        case 4:  // the drone bay: raider cogs from the right edge
            if (f == 128) bossframe::Voice(app, kBoss, 3);
            if (f == 96) SetDirection(4);
            if (f <= 96 && f >= 17) {
                // A height from 0 to 379 is drawn on each frame, even when no raider is made; f
                // divisible by 4 from 96 to 20 gives 20 spawn calls.
                const int height = static_cast<int>(app->m_Random.Next() % 380);
                if (f % 4 == 0) SpawnChild(380, height, 5, 1, 1, 16, 65535, 256, 0, 0, 255, 16);
            }
            break;
        default: break;
    }
}
