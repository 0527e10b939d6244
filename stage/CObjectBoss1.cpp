#include "CObjectBoss1.h"

#include "BossFrame.h"
#include "ShotParam.h"

namespace {
// {left, top, right, bottom} from the boss's position, per pose and part;
// the hurt pose keeps the idle pose's shape.
const int kHitTable[3][5][4] = {
    {{144, 264, 216, 312}, {128, 0, 216, 56}, {96, 80, 264, 240}, {112, 328, 248, 488}, {}},
    {{184, 264, 240, 312}, {168, 0, 240, 56}, {128, 72, 296, 248}, {176, 328, 280, 480}, {}},
    {{144, 264, 216, 312}, {128, 0, 216, 56}, {96, 80, 264, 240}, {112, 328, 248, 488}, {}},
};
}  // namespace

void CObjectBoss1::SetParam() {
    bossframe::SetParam(*this, 5, 400, 4000);
    m_nKeepX = 0;
    m_nKeepY = 0;
}

void CObjectBoss1::OnStart() { bossframe::Start(*this); }
void CObjectBoss1::OnMove() { bossframe::Frame(*this); }
void CObjectBoss1::OnDie() { bossframe::Die(*this); }
void CObjectBoss1::OnDying() { bossframe::Dying(*this); }
void CObjectBoss1::OnDestroy() { bossframe::Destroy(*this); }

// The reactor (part 0) and the visor (part 1) flash red.
void CObjectBoss1::OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) {
    bossframe::Hit(*this, nAttackerType, lpAttacker, nPart, 2);
}

void CObjectBoss1::GetHitRect(KitRect* rc, int nPart) {
    bossframe::TableRect(rc, m_nX, m_nY, &kHitTable[0][0], 3, 5, m_nDirection, nPart);
}

// The idle wait runs on the angle clock, which skips one frame a turn.
void CObjectBoss1::CountIdle() {
    if (m_nAngle > 0) {
        m_nAngle -= m_nSpeed;
        ++m_nIdleCount;
    } else {
        m_nAngle = 512;
    }
}

void CObjectBoss1::ChooseAttack() {
    const int previous = m_nAttack;
    const int n = static_cast<int>(m_lpApp->m_Random.Next() % 6) + 1;
    m_nAttack = n;
    // Never the beam twice running.
    if (n == 3 && previous == 3) m_nAttack = 0;
    switch (m_nAttack) {
        case 1: bossframe::BeginAttack(*this, 0, 64, 64); break;
        case 2: bossframe::BeginAttack(*this, 1, 64, 64); break;
        case 3: bossframe::BeginAttack(*this, 1, 16, 80); break;
        case 4:
        case 5:
            bossframe::BeginAttack(*this, 1, 64, 80);
            bossframe::KeepPlayerPos(m_lpApp, &m_nKeepX, &m_nKeepY);
            break;
        default: break;
    }
}

void CObjectBoss1::RunAttack(int f) {
    CAppMain* app = m_lpApp;
    const int x = m_nX, y = m_nY;
    switch (m_nAttack) {
        case 1:  // bullets fanned downward-left from the cannon
            if (f == 64) {
                bossframe::AttackVoice(app, kBoss);
            } else {
                const int r = static_cast<int>(app->m_Random.Next() & 127);
                Fire(x + 168, y + 236, 4, 1, 1, 5, 0, 192 + r, 0, 0, 64 - f, 4, 0, 8);
            }
            break;
        case 2:  // drones
            if (f == 64) {
                bossframe::AttackVoice(app, kBoss);
            } else {
                const int r = static_cast<int>(app->m_Random.Next() & 127);
                Fire(x, y + 248, 5, 38, 1, 10, 1, 192 + r, 0, 0, 64 - f, 4, 0, 8);
            }
            break;
        case 3:  // the beam: a muzzle flash, then the marker and the beam
            if (f == 16) {
                bossframe::FlashChild(this, 120, 198);
                bossframe::AttackVoice(app, kBoss);
            }
            if (f == 1) {
                ShotParam beam{};
                beam.nX = 118;
                beam.nY = 244;
                beam.nBeamX = -418;
                beam.nBeamY = 244;
                beam.nPose = 6;
                beam.nPattern = 35;
                beam.nPower = 1;
                beam.nSpeed = 0;
                beam.nLife = 24;
                beam.nAngle = 256;
                beam.bPierce = 1;
                beam.nDrawMode = 1;
                beam.nCount = 0;
                beam.nInterval = 32;
                beam.bAim = 0;
                beam.nMinInterval = 8;
                FirePattern(beam);
            }
            break;
        case 4: {  // a spiral of glowing shots with long trails
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            const int made = Fire(x + 200, y + 16, 8, 36, 1, 18, 0, ((f + 48) * 4) % 512, 1, 1, 64 - f, 4, 0, 2);
            if (made > 0)
                if (auto* shot = dynamic_cast<CMoverBase*>(m_lpFired[0])) shot->m_nTrailLength = 32;
            break;
        }
        case 5:  // the anchor, dropped above where the player was
            if (f == 64) {
                bossframe::FlashChild(this, -80, 160);
                bossframe::Voice(app, kBoss, 3);
            }
            if (f == 16) Fire(m_nKeepX - 96, -400, 3, 34, 1, 4, 0, 128, 1, 0, 0, 32, 0, 8);
            break;
        default: break;
    }
}
