/*
 * Runs the second boss by handing its life cycle to the shared bossframe helpers and supplying
 * what is peculiar to it: hit boxes, choice of attack and attack frames. ChooseAttack sets
 * m_nAttack, and RunAttack reads it while f counts down. The swoop moves the boss through
 * m_nOffsetX and m_nOffsetY, and that offset then limits the next choice.
 */
#include "CObjectBoss2.h"

#include "BossFrame.h"
#include "CosTable.h"

namespace {
// Boxes are left, top, right, bottom, four to a pose. Empty ones are zeros that keep each row at
// four, the number GetHitRectNum reports.
const int kHitTable[4][4][4] = {
    {{56, 136, 296, 224}, {56, 40, 296, 136}, {56, 224, 288, 280}, {88, 280, 144, 480}},
    {{96, 360, 216, 416}, {56, 40, 264, 400}, {96, 424, 240, 496}, {}},
    {{112, 80, 272, 200}, {112, 200, 272, 456}, {}, {}},
    {{24, 208, 120, 272}, {56, 16, 256, 192}, {88, 280, 232, 553}, {}},
};
}  // namespace

void CObjectBoss2::SetParam() { bossframe::SetParam(*this, 6, 450, 4500); }

void CObjectBoss2::OnStart() { bossframe::Start(*this); }
void CObjectBoss2::OnMove() { bossframe::Frame(*this); }
void CObjectBoss2::OnDie() { bossframe::Die(*this); }
void CObjectBoss2::OnDying() { bossframe::Dying(*this); }
void CObjectBoss2::OnDestroy() { bossframe::Destroy(*this); }

void CObjectBoss2::OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) {
    bossframe::Hit(*this, nAttackerType, lpAttacker, nPart, 1);
}

void CObjectBoss2::GetHitRect(KitRect* rc, int nPart) {
    bossframe::TableRect(rc, m_nX, m_nY, &kHitTable[0][0], 4, 4, m_nDirection, nPart);
}

void CObjectBoss2::CountIdle() { bossframe::IdleSlidingBack(this); }

void CObjectBoss2::ChooseAttack() {
    // Rolls 1 to 5; RunAttack has no case for 5, so that roll fires nothing there.
    const int n = static_cast<int>(m_lpApp->m_Random.Next() % 5) + 1;
    m_nAttack = n;
    // A swoop starts only from the boss's own place.
    if (n == 4 && m_nOffsetX != 0) m_nAttack = 1;
    bossframe::BeginThreeShortOneLong(*this);
}

void CObjectBoss2::RunAttack(int f) {
    CAppMain* app = m_lpApp;
    const int x = m_nX, y = m_nY;
    switch (m_nAttack) {
        case 1: {  // breath: a spray in random directions
            if (f == 64) bossframe::Voice(app, kBoss, 1);
            const int pose = 6 + static_cast<int>(app->m_Random.Next() % 3);
            const int angle = static_cast<int>(app->m_Random.Next() & 511);
            Fire(x + 136, y + 374, pose, 32, 1, 8, 0, angle, 0, 0, f, 8, 0, 8);
            break;
        }
        case 2:  // storm needles falling across the screen
            if (f == 64) bossframe::Voice(app, kBoss, 2);
            Fire(0, 0, 9, 30, 1, 2, 0, 256, 0, 0, f, 2, 0, 8);
            break;
        case 3:  // rings of diamonds
            if (f == 64) bossframe::Voice(app, kBoss, 1);
            Fire(x + 136, y + 374, 4, 6, 1, 6, 0, 256, 0, 0, f, 16, 0, 8);
            break;
        case 4:
            if (f == 128) bossframe::Voice(app, kBoss, 3);
            Swoop();
            break;
        default: break;
    }
}

// Drifts left 2 pixels a frame while the height follows a sine of the
// amplitude gathered on idle frames.
void CObjectBoss2::Swoop() {
    if (m_nAngle > 0) {
        m_nAngle -= m_nSpeed;
    } else {
        m_nAngle = 512;
    }
    m_nOffsetX -= 2;
    // Cosine a quarter turn back is the sine: angle 128 reads entry 0, the full amplitude
    // m_nWorkA, and 384 reads entry 256, the same amount negative. The mask also wraps an index
    // below zero.
    m_nOffsetY = (CosTable[(m_nAngle - 128) & 511] * m_nWorkA) >> 16;
    SetOffset(m_nOffsetX, m_nOffsetY);
}
