/*
 * Drives the third boss: bossframe runs its life cycle, while ChooseAttack picks an attack and
 * RunAttack plays it against the countdown f. Attacks 1 to 3 fire shots from one point of the
 * body. Attack 4 makes eight children, walks them along kLanes to a common point and removes them,
 * finding them again each frame through the ids in m_anSatelliteID.
 */
#include "CObjectBoss3.h"

#include "BossFrame.h"

namespace {
const int kHitTable[4][4][4] = {
    {{120, 96, 168, 176}, {144, 32, 312, 96}, {120, 176, 304, 472}, {}},
    {{104, 216, 352, 288}, {152, 24, 272, 72}, {104, 72, 352, 216}, {128, 288, 312, 488}},
    {{256, 96, 320, 168}, {112, 24, 280, 88}, {88, 168, 288, 480}, {}},
    {{272, 40, 328, 128}, {96, 128, 352, 528}, {}, {}},
};

// The satellites' meeting point, from the boss's position.
constexpr int kMeetX = 216, kMeetY = 316;
// Where each satellite starts from the meeting point, and its step a frame:
// 64 steps bring it there.
struct SatelliteLane {
    int startX, startY, stepX, stepY;
};
// Each start plus 64 steps comes to zero, as in -512 + 64 * 8; change a start or a step and the
// range of f in RunAttack must change too.
constexpr SatelliteLane kLanes[8] = {
    {-512, -512, 8, 8}, {0, -512, 0, 8},  {512, -512, -8, 8}, {-512, 0, 8, 0},
    {512, 0, -8, 0},    {-512, 512, 8, -8}, {0, 512, 0, -8},  {512, 512, -8, -8},
};
}  // namespace

void CObjectBoss3::SetParam() {
    bossframe::SetParam(*this, 7, 500, 5000);
    // Zero marks an empty slot for SpawnSatellites.
    for (int& id : m_anSatelliteID) id = 0;
}

void CObjectBoss3::OnStart() { bossframe::Start(*this); }
void CObjectBoss3::OnMove() { bossframe::Frame(*this); }
void CObjectBoss3::OnDie() { bossframe::Die(*this); }
void CObjectBoss3::OnDying() { bossframe::Dying(*this); }
void CObjectBoss3::OnDestroy() { bossframe::Destroy(*this); }

void CObjectBoss3::OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) {
    bossframe::Hit(*this, nAttackerType, lpAttacker, nPart, 1);
}

void CObjectBoss3::GetHitRect(KitRect* rc, int nPart) {
    bossframe::TableRect(rc, m_nX, m_nY, &kHitTable[0][0], 4, 4, m_nDirection, nPart);
}

void CObjectBoss3::CountIdle() { bossframe::IdleSlidingBack(this); }

void CObjectBoss3::ChooseAttack() {
    m_nAttack = static_cast<int>(m_lpApp->m_Random.Next() % 5) + 1;
    bossframe::BeginThreeShortOneLong(*this);
}

void CObjectBoss3::RunAttack(int f) {
    CAppMain* app = m_lpApp;
    const int x = m_nX, y = m_nY;
    switch (m_nAttack) {
        case 1: {  // shards flung all around
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            const int pose = 6 + static_cast<int>(app->m_Random.Next() % 3);
            const int angle = static_cast<int>(app->m_Random.Next() & 511);
            Fire(x + 224, y + 288, pose, 32, 1, 8, 0, angle, 0, 0, f, 8, 0, 8);
            break;
        }
        case 2:  // homing frost, held to speed 8
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            Fire(x + 224, y + 288, 9, 17, 1, 14, 0, 256, 1, 1, f, 16, 1, 8);
            break;
        case 3:  // homing frost that speeds up to 32
            if (f == 64) bossframe::AttackVoice(app, kBoss);
            Fire(x + 224, y + 288, 9, 18, 1, 8, 0, 256, 1, 1, f, 16, 1, 8);
            break;
        case 4:  // the crystal satellites
            if (f == 128) bossframe::Voice(app, kBoss, 3);
            // Spawning comes before the walk, so new satellites take their first step in this same
            // frame.
            if (f == 96) SpawnSatellites();
            // f from 96 down to 33 is 64 frames, the lane's full length. After that no step is
            // given, and they wait at the meeting point until f is 1.
            if (f <= 96 && f >= 33) {
                for (int i = 0; i < 8; ++i) {
                    CGameObject* s = FindById(m_anSatelliteID[i]);
                    if (!s) continue;
                    int sx = 0, sy = 0;
                    s->GetPos(&sx, &sy);
                    // The step is added to the satellite's own position, so the boss's later
                    // movement does not bend the lane.
                    s->SetPos(sx + kLanes[i].stepX, sy + kLanes[i].stepY);
                }
            }
            if (f == 1) ReleaseSatellites();
            break;
        default: break;
    }
}

void CObjectBoss3::SpawnSatellites() {
    for (int i = 0; i < 8; ++i) {
        if (m_anSatelliteID[i] != 0 && FindById(m_anSatelliteID[i])) continue;
        CGameObject* s = SpawnChild(m_nX + kMeetX + kLanes[i].startX, m_nY + kMeetY + kLanes[i].startY, 10, 0, 1, 0,
                                    65535, 0, 0, 0, 255, 0);
        // An id is kept rather than a pointer because a satellite can be gone before the next
        // lookup; a failed spawn leaves 0.
        m_anSatelliteID[i] = s ? s->m_nID : 0;
    }
}

void CObjectBoss3::ReleaseSatellites() {
    for (int& id : m_anSatelliteID) {
        CGameObject* s = FindById(id);
        if (!s) continue;
        s->m_nState = eState_Destroy;
        id = 0;
    }
}
