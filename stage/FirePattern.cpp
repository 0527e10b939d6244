// The fire patterns of the enemy base: which volley each pattern kind fires,
// how often, how fast, and with which sound.
#include <algorithm>

#include "CAppMain.h"
#include "CEnemyBase.h"
#include "CObjectBeam.h"
#include "CObjectBullet.h"
#include "CPlayerBase.h"

namespace {
constexpr int kBeamType = 21;

struct PatternRule {
    int nIntervalFloor;  // raises the interval at level 3 and above; 0 none
    int nSpeedFloor;     // raises the speed in a volley frame; 0 none
    int nSE;             // -1: silent (no pattern)
    bool bRestart;
};

// Kinds without a row here get sound -1, which makes FirePattern return before any volley. A new
// case in Volley therefore also needs a row here.
PatternRule RuleOf(int pattern) {
    switch (pattern) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: return {0, 0, 10, false};
    case 6:
    // For kind 7 only the non-negative sound matters: FirePattern handles that kind apart, with
    // its own literals for the floors and the sound.
    case 7: return {8, 4, 10, false};
    case 8: return {16, 8, 8, false};
    case 9: return {0, 0, 2, false};
    case 10:
    case 15:
    case 17:
    case 18: return {16, 4, 8, false};
    case 19: return {16, 0, 8, false};
    case 29: return {0, 0, 11, false};
    case 30: return {0, 0, 7, false};
    case 31: return {16, 0, 10, false};
    case 32:
    case 33: return {4, 4, 10, false};
    case 34: return {0, 4, 9, false};
    case 35: return {16, 0, 12, true};
    case 36: return {0, 8, 8, false};  // its interval floor is the caller's minimum
    case 37: return {8, 8, 8, true};
    case 38: return {0, 0, 10, false};
    default: return {0, 0, -1, false};
    }
}

// The interval must not be 0. ScaleByLevel keeps it at 1 or more and the floors only raise it.
// Count 0 is a volley frame at any interval.
bool IsVolleyFrame(int count, int interval) { return count % interval == 0; }
// A full turn is 512 units, so 64 is 45 degrees and the other three follow in quarter turns of
// 128.
bool IsDiagonal(int a) { return a == 64 || a == 192 || a == 320 || a == 448; }
}  // namespace

// The beam offset nBeamX, nBeamY has no argument here and stays 0; a caller that needs it fills a
// ShotParam and calls FirePattern itself.
int CEnemyBase::Fire(int x, int y, int pose, int pattern, int power, int speed, int life, int angle, int pierce,
                     int drawMode, int count, int interval, int aim, int minInterval) {
    ShotParam p;
    p.nX = x;
    p.nY = y;
    p.nPose = pose;
    p.nPattern = pattern;
    p.nPower = power;
    p.nSpeed = speed;
    p.nLife = life;
    p.nAngle = angle;
    p.bPierce = pierce;
    p.nDrawMode = drawMode;
    p.nCount = count;
    p.nInterval = interval;
    p.bAim = aim;
    p.nMinInterval = minInterval;
    return FirePattern(p);
}

// A failed creation arrives as null and is neither listed nor counted.
void CEnemyBase::Record(CGameObject* obj, int* made) {
    if (!obj) return;
    // A volley larger than the list (a pattern-7 ring at interval 1) keeps its
    // first entries; the count still tells every object made.
    if (*made < kFiredCapacity) m_lpFired[*made] = obj;
    ++*made;
}

CObjectBullet* CEnemyBase::PlainShot(const ShotParam& p, int kind, int speed, int angle, bool weak) {
    const int pierce = p.bPierce & 0xFF;
    CObjectBullet* b = Shot(p.nX, p.nY, p.nPose, kind, p.nPower, speed, p.nLife, angle, pierce, p.nDrawMode, 255, 0);
    // Only a shot that does not pierce gets strength 5; a piercing one keeps what Shot gave it.
    if (b && weak && pierce == 0) b->m_nStrength = 5;
    return b;
}

// Returns how many objects were made, which can exceed the entries kept in m_lpFired. The order
// matters: level scaling first, then the floors, so that a floor limits what the level has done.
int CEnemyBase::FirePattern(ShotParam p) {
    if (!m_lpApp) return 0;
    const int level = m_lpApp->m_nLevel;
    int s = p.nSpeed, d = p.nInterval;
    ScaleByLevel(level, &s, &d);

    int b = p.nAngle;
    if (p.bAim & 0xFF) {
        // The y difference is enemy minus player, since screen y grows downward while the angle
        // counts upward. Aim is taken from the enemy's own position, not from the shot's origin,
        // and without a player the given angle stands.
        if (CPlayerBase* player = m_lpApp->GetPlayer()) b = AngleOf(m_nY - player->m_nY, player->m_nX - m_nX);
    }

    const PatternRule rule = RuleOf(p.nPattern);
    if (rule.nSE < 0) return 0;

    int made = 0;
    // The interval sets both the timing and the spacing of this ring. At interval 16 the angles
    // are 32 apart: 12 shots leave at count 0 and the 4 diagonals at count 8. At interval 8 both
    // halves fall in the same frame, 28 shots and 4.
    if (p.nPattern == 7) {
        if (level >= 3) d = std::max(d, 8);
        const bool first = IsVolleyFrame(p.nCount, d);
        const bool second = IsVolleyFrame(p.nCount + 8, d);
        if (!first && !second) return 0;
        s = std::max(s, 4);
        if (first) m_lpApp->m_AudioManager.SEPlay(10);
        // The whole first half leaves before the diagonals: callers that walk
        // the fired list see the ring in that order.
        const int n = 256 / d;
        if (first)
            for (int i = 0; i < n; ++i)
                if (!IsDiagonal(2 * d * i)) Record(PlainShot(p, 1, s, 2 * d * i, true), &made);
        if (second)
            for (int i = 0; i < n; ++i)
                if (IsDiagonal(2 * d * i)) Record(PlainShot(p, 1, s, 2 * d * i, true), &made);
        return made;
    }

    // The floor keeps the twice-cut interval in bounds: kind 8 with interval 40 at level 4 comes
    // out of the scaling as 10 and is raised to 16.
    if (level >= 3) {
        const int floor = p.nPattern == 36 ? p.nMinInterval : rule.nIntervalFloor;
        d = std::max(d, floor);
    }
    if (!IsVolleyFrame(p.nCount, d)) return 0;
    // Unlike the interval floor this one holds at every level: kind 8 with speed 10 at level 0 is
    // halved to 5, then raised to 8.
    s = std::max(s, rule.nSpeedFloor);
    if (rule.bRestart) m_lpApp->m_AudioManager.SEPlayRestart(rule.nSE);
    else m_lpApp->m_AudioManager.SEPlay(rule.nSE);
    Volley(p, s, d, b, &made);
    return made;
}

void CEnemyBase::Volley(const ShotParam& p, int s, int d, int b, int* made) {
    const int pierce = p.bPierce & 0xFF;
    // Kinds 32, 33 and 34 read draw mode -1 as 1; the others pass it on unchanged.
    const int oneDrawMode = p.nDrawMode == -1 ? 1 : p.nDrawMode;
    auto homing = [&](int kind, int trail, int drawMode, int duration) {
        CObjectBullet* shot =
            Shot(p.nX, p.nY, p.nPose, kind, p.nPower, s, p.nLife, b, pierce, drawMode, 255, duration);
        if (shot && trail > 0) shot->SetTrailLength(trail);
        return shot;
    };

    switch (p.nPattern) {
    case 1:
    case 2: Record(PlainShot(p, 1, s, b, true), made); break;
    case 3:
    case 4:
    case 5: {
        const int half = p.nPattern - 2;  // 1, 2 or 3 shots on either side
        // The fan is centred on the aim in steps of 16 units, or 11.25 degrees. Kind 4 at angle
        // 128 fires 96, 112, 128, 144 and 160.
        for (int k = -half; k <= half; ++k) Record(PlainShot(p, 1, s, b + 16 * k, true), made);
        break;
    }
    case 6: {
        // The interval doubles as the spacing, held to 16 or more so that a ring has at most 32
        // shots. If it does not divide 512 the last gap is wider: 20 gives 25 shots, ending at
        // 480.
        const int step = std::max(d, 16);
        for (int i = 0, n = 512 / step; i < n; ++i) Record(PlainShot(p, 1, s, i * step, true), made);
        break;
    }
    case 8: {
        // The shot first stands still at half power, then flies at full power with the next pose.
        MoveStep* charge = NewMoveStep(p.nPose, 10, p.nPower / 2, 0, p.nLife, b, static_cast<unsigned char>(pierce),
                                       p.nDrawMode, 255, 9, 0, 24);
        MoveStep* flight = NewMoveStep(p.nPose + 1, 3, p.nPower, s, p.nLife, b, static_cast<unsigned char>(pierce),
                                       p.nDrawMode, 255, 0, 0, 24);
        CObjectBullet* shot = ShotStep(p.nX, p.nY, charge);
        if (shot) shot->AddMoveStep(flight);
        else delete flight;
        Record(shot, made);
        break;
    }
    case 9:
    case 35: {
        auto* beam = static_cast<CObjectBeam*>(m_lpApp->CreateObject(kBeamType));
        if (!beam) break;
        beam->SetParent(this);
        // The beam is parented to the enemy, so nX and nY are offsets from it here, not a
        // position. nLife becomes the time the beam stays on.
        beam->SetOffset(p.nX, p.nY);
        beam->SetSprite(m_nSpriteLoader);
        beam->SetDirection(p.nPose);
        beam->m_nMarkPose = p.nPose;
        beam->m_nBeamPose = p.nPose + 1;
        beam->m_nMarkX = p.nX;
        beam->m_nMarkY = p.nY;
        beam->m_nBeamX = p.nBeamX;
        beam->m_nBeamY = p.nBeamY;
        beam->m_nOnTime = p.nLife;
        // Started only after every field above is filled in.
        beam->m_nState = eState_Start;
        Record(beam, made);
        break;
    }
    case 10: Record(homing(1, 24, p.nDrawMode, 0), made); break;
    case 15:
        if (CObjectBullet* shot = homing(5, 24, p.nDrawMode, 0)) {
            shot->m_nAimDelay = 8;
            shot->m_nTurnRate = 4;
            Record(shot, made);
        }
        break;
    case 17:
    case 18:
        if (CObjectBullet* shot = homing(7, 24, p.nDrawMode, 0)) {
            // Kind 17 turns twice as sharply but tops out at speed 8; kind 18 turns wider and may
            // reach 32.
            shot->m_nTurnRate = p.nPattern == 17 ? 8 : 4;
            shot->m_nMinSpeed = 4;
            shot->m_nMaxSpeed = p.nPattern == 17 ? 8 : 32;
            Record(shot, made);
        }
        break;
    case 19:
        if (CObjectBullet* shot = homing(5, 24, p.nDrawMode, 0)) {
            shot->m_nTurnRate = 4;
            Record(shot, made);
        }
        break;
    case 29:
        // The power goes out negative and thirtyfold: 2 becomes -60.
        Record(Shot(p.nX, p.nY, p.nPose, 1, -30 * p.nPower, s, p.nLife, b, pierce, p.nDrawMode, 255, 0), made);
        break;
    case 30: {
        // Shots start anywhere from nX to nX + 639, so nX is the left edge of the strip.
        const int r = static_cast<int>(m_lpApp->m_Random.Next() % 640u);
        CObjectBullet* shot =
            Shot(p.nX + r, p.nY, p.nPose, 9, p.nPower, s, p.nLife, b, pierce, p.nDrawMode, 255, 0);
        if (shot) shot->m_nGravity = 0x8000;
        // Reached only in volley frames, so both conditions must meet: at interval 4 the fill
        // comes at every 60th count.
        if (p.nCount % 30 == 0) m_lpApp->m_bWhiteFill = 1;
        Record(shot, made);
        break;
    }
    case 31:
        // Four shots along the axes, whatever the aim.
        for (int a = 0; a < 512; a += 128)
            Record(Shot(p.nX, p.nY, p.nPose, 1, p.nPower, s, p.nLife, a, pierce, p.nDrawMode, 255, 0), made);
        break;
    case 32:
        Record(SpawnChild(p.nX, p.nY, p.nPose, 5, p.nPower, s, p.nLife, b, static_cast<unsigned char>(pierce),
                          oneDrawMode, 255, 0),
               made);
        break;
    case 33: Record(homing(5, 0, oneDrawMode, 0), made); break;
    case 34:
        if (CObjectBullet* shot = homing(9, 0, oneDrawMode, 0)) {
            shot->m_bHitEnable = 0;
            Record(shot, made);
        }
        break;
    case 36: Record(PlainShot(p, 1, s, b, false), made); break;
    case 37:
        if (CObjectBullet* shot = homing(5, 24, p.nDrawMode, 8)) {
            shot->m_nTurnRate = 4;
            Record(shot, made);
        }
        break;
    case 38: {
        CGameObject* child = SpawnChild(p.nX, p.nY, p.nPose, 1, p.nPower, s, p.nLife, b,
                                        static_cast<unsigned char>(pierce), p.nDrawMode, 255, 0);
        if (child && pierce == 0) static_cast<CEnemyBase*>(child)->m_nStrength = 5;
        Record(child, made);
        break;
    }
    default: break;
    }
}
