#include "CMoverBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "CAppMain.h"
#include "CPlayerBase.h"
#include "CosTable.h"
#include "HitGrid.h"
#include "TargetList.h"

namespace {
constexpr int kOne = 65536;

int Cos(int a) { return CosTable[a & 511]; }
int Sin(int a) { return CosTable[(a - 128) & 511]; }

// Kind 7's turn cap by index 32 - 2 * (speed above the minimum).
constexpr int kTurnCap[32] = {2,  4,  6,  8,  10, 12, 14, 14, 16, 16, 18, 18, 20, 20, 22, 22,
                              24, 24, 26, 26, 26, 28, 28, 28, 30, 30, 30, 30, 32, 32, 32, 32};

// A horizontal move by a product of a step count and a 16.16 component,
// fraction dropped; 64-bit so that no speed overflows the product.
int Whole(int steps, int component) { return static_cast<int>((static_cast<int64_t>(steps) * component) >> 16); }

// Gravity is a 16.16 fraction gathered frame by frame: the fall speeds up by
// a whole pixel each time the fraction fills.
void GatherGravity(int gravity, int& frac, int& fallSpeed) {
    frac += gravity;
    if (frac >= kOne) {
        fallSpeed += 1;
        frac -= kOne;
    }
}
}  // namespace

double Bezier(int a, int b, int c, int d, double t) {
    int c1 = 3 * (b - a);
    int c2 = 3 * a - 6 * b + 3 * c;
    int c3 = d - 3 * c + 3 * b - a;
    return a + c1 * t + c2 * t * t + c3 * t * t * t;
}

namespace {
bool g_bWalkMovers = true;
}  // namespace

void CMoverBase::SetMoverWalk(bool on) { g_bWalkMovers = on; }

int AngleOf(double dy, double dx) { return static_cast<int>(std::atan2(dy, dx) * 256.0 / M_PI); }

CMoverBase::CMoverBase() {
    HitGrid::Add(this);
    std::fill(std::begin(m_anTrailX), std::end(m_anTrailX), kEmptyTrail);
    std::fill(std::begin(m_anTrailY), std::end(m_anTrailY), kEmptyTrail);
    m_nFadeStep = 4;
    m_nDrawMode = 0;
}

CMoverBase::~CMoverBase() {
    for (MoveStep* s : m_Program) delete s;
    m_Program.clear();
    HitGrid::Remove(this);
}

void CMoverBase::SetTrailLength(int n) { m_nTrailLength = std::clamp(n, 0, kMaxTrailLength); }

int CMoverBase::TrailLength() const { return std::clamp(m_nTrailLength, 0, kMaxTrailLength); }

CGameObject* CMoverBase::Player() const { return m_lpApp ? m_lpApp->m_lpPlayer : nullptr; }

void CMoverBase::OnStart() {
    m_nBaseX = m_nX;
    m_nBaseY = m_nY;
}

void CMoverBase::OnMove() { RunMoveProgram(m_nType); }

// --- the program -------------------------------------------------------------

void CMoverBase::RunMoveProgram(int kind) {
    if (m_nStepTime > 0) {
        --m_nStepTime;
        if (m_nStepTime == 0) ++m_nStepNext;
    }
    if (m_nStepNext > m_nStepNow) {
        if (m_nStepNext >= static_cast<int>(m_Program.size())) {
            m_nState = eState_Destroy;
            return;
        }
        m_nStepNow = m_nStepNext;
        const MoveStep* step = m_Program[static_cast<size_t>(m_nStepNow)];
        if (!step) return;
        ApplyStep(*step);
        kind = step->nKind;
    }
    if (kind == 5 || kind == 6 || kind == 7) UpdateHoming(kind);
    Move(kind);
    Collide();
    KillOffScreen(kind);
}

void CMoverBase::SetDirectionComponents() {
    int a = m_nAngle;
    m_nSpanX = std::abs(Cos(a) >> 6);
    m_nSpanY = std::abs(Sin(a) >> 6);
    m_nVX = Cos(a);
    m_nVY = Sin(a);
}

void CMoverBase::ApplyStep(const MoveStep& s) {
    int oldAngle = m_nAngle;
    int oldPose = m_nDirection;
    m_nType = s.nKind;
    m_nPower = s.nPower;
    m_nSpeed = s.nSpeed;
    m_nLife = s.nLife;
    if (s.nAngle >= 0) m_nAngle = s.nAngle;
    m_bPierce = s.bPierce;
    m_nDrawMode = s.nDrawMode;
    m_nStepTime = s.nDuration;
    if (s.bHoming) {
        m_nAimDelay = s.nAimDelay;
        m_nAimPeriod = s.nAimPeriod;
        m_nHomingCount = s.nHomingCount;
        m_nTurnRate = s.nTurnRate;
    }
    SetOffset(s.nOffsetX, s.nOffsetY);
    SetDirection(s.nPose);
    if (m_nType == 3) {
        // Leftward and upward shots start from the far edge of their frame.
        bool poseChanged = s.nPose != oldPose;
        if (m_nAngle == 256 && (oldAngle != 256 || poseChanged)) m_nBaseX -= m_nWidth;
        if (m_nAngle == 128 && (oldAngle != 128 || poseChanged)) m_nBaseY -= m_nHeight;
    }
    SetDirectionComponents();
    m_nSteps = m_nSpeed;
    if (m_nType == 8) {
        // The angle becomes the wave's phase; a downward step waves the other way.
        m_nAngle = 0;
        if (m_nVY < 0) m_nTurnRate = -m_nTurnRate;
    }
    if (m_nType == 13 || m_nType == 14) m_nTurnRate = 4;
    if (m_nType == 9) m_bGravity = 1;
    m_nAimCount = 0;
}

// --- homing --------------------------------------------------------------------

void CMoverBase::UpdateHoming(int kind) {
    if (m_nHomingCount <= 0) return;
    if (m_nAimCount != m_nAimPeriod) {
        ++m_nAimCount;
        return;
    }
    m_nAimCount = 0;

    if (m_nTargetId == 0) {
        if (m_nSide != 0) {
            if (CGameObject* player = Player()) {
                m_nTargetId = player->m_nID;
                m_bKeepTarget = 0;
            }
        } else {
            int id = 0;
            if (TargetList::Next(&id) && FindById(id)) {
                m_nTargetId = id;
                m_bKeepTarget = 0;
            }
        }
    }

    bool havePoint = false;
    int tx = 0, ty = 0;
    if (m_bFixedTarget) {
        tx = m_nFixedX;
        ty = m_nFixedY;
        havePoint = true;
    } else if (CGameObject* target = FindById(m_nTargetId)) {
        KitRect rc;
        target->GetHitRect(&rc, 0);
        tx = rc.left + (rc.right - rc.left) / 2;
        ty = rc.top + (rc.bottom - rc.top) / 2;
        havePoint = true;
    } else {
        m_nTargetId = 0;
        if (m_bKeepTarget) {
            tx = m_nKeptX;
            ty = m_nKeptY;
            havePoint = true;
        }
    }

    if (m_nAimDelay > 0) {
        --m_nAimDelay;
        if (m_nAimDelay == 0 && havePoint) m_nAngle = AngleOf(m_nY - ty, tx - m_nX);
    }

    if (havePoint) {
        if (kind == 5) {
            int a = m_nAngle;
            bool decrease;
            if (tx >= m_nX && ty < m_nY) decrease = 64 < a && a < 320;
            else if (tx < m_nX && ty < m_nY) decrease = 192 < a && a < 448;
            else if (tx < m_nX) decrease = a < 64 || a > 320;
            else decrease = a < 192 || a > 448;
            bool turned = false;
            if (decrease && (m_nTurnLock == 0 || m_nTurnLock == 2)) {
                m_nAngle -= m_nTurnRate;
                turned = true;
            } else if (!decrease && (m_nTurnLock == 0 || m_nTurnLock == 1)) {
                m_nAngle += m_nTurnRate;
                turned = true;
            }
            if (turned && m_bTurnLock && m_nTurnLock == 0) m_nTurnLock = decrease ? 2 : 1;
            SetDirectionComponents();
        } else if (kind == 6) {
            int b = AngleOf(m_nY - ty, tx - m_nX);
            if (m_nSteps != 0) {
                m_nVX += static_cast<int32_t>(static_cast<int64_t>(Cos(b)) * m_nTurnRate) / m_nSteps;
                m_nVY += static_cast<int32_t>(static_cast<int64_t>(Sin(b)) * m_nTurnRate) / m_nSteps;
            }
            m_nAngle = AngleOf(m_nVY, m_nVX);
        } else {
            int cx = m_nX + m_nWidth / 2, cy = m_nY + m_nHeight / 2;
            int b = NormalizeAngle(AngleOf(cy - ty, tx - cx));
            int e = m_nAngle - b;
            int d = 512 * (e / 256) - e;
            if (std::abs(d) < 128) ++m_nSpeed;
            else --m_nSpeed;
            if (m_nSpeed < m_nMinSpeed) m_nSpeed = m_nMinSpeed;
            if (m_nSpeed > m_nMaxSpeed) m_nSpeed = m_nMaxSpeed;
            m_nSteps = m_nSpeed;
            int index = 32 - 2 * (m_nSpeed - m_nMinSpeed);
            int cap = (0 <= index && index < 32) ? kTurnCap[index] : std::abs(m_nTurnRate);
            if (std::abs(d) > cap) d = d > 0 ? cap : -cap;
            m_nAngle += d;
            SetDirectionComponents();
        }
    }

    m_nAngle = NormalizeAngle(m_nAngle);
    --m_nHomingCount;
}

// --- motion --------------------------------------------------------------------

void CMoverBase::PushTrail(int x, int y) {
    for (int k = TrailLength(); k >= 1; --k) {
        m_anTrailX[k] = m_anTrailX[k - 1];
        m_anTrailY[k] = m_anTrailY[k - 1];
    }
    m_anTrailX[0] = x;
    m_anTrailY[0] = y;
    m_nTrailCount = std::min(m_nTrailCount + 1, TrailLength());
}

void CMoverBase::MoveStraight(int kind) {
    int X = m_nBaseX, Y = m_nBaseY;
    if (m_nSteps == 0) PushTrail(X, Y);
    for (int i = 0; i < m_nSteps; ++i) {
        m_nFracX += m_nVX;
        m_nFracY += m_nVY;
        if (m_nFracX >= kOne) {
            X += 1;
            m_nFracX -= kOne;
        } else if (m_nFracX <= -kOne) {
            X -= 1;
            m_nFracX += kOne;
        }
        if (m_nFracY >= kOne) {
            Y -= 1;
            m_nFracY -= kOne;
        } else if (m_nFracY <= -kOne) {
            Y += 1;
            m_nFracY += kOne;
        }
        // A unit moves at most one pixel per axis. Components longer than a
        // pixel (kind 6 lets them grow) would pile their rest up here until the
        // accumulator overflowed; it is capped at one pixel instead.
        m_nFracX = std::clamp(m_nFracX, -kOne, kOne);
        m_nFracY = std::clamp(m_nFracY, -kOne, kOne);
        if (i % 4 == 0) PushTrail(X, Y);
    }
    if (kind == 4 && (Y <= 0 || Y + m_nHeight >= 480)) {
        m_nVY = -m_nVY;
        Y = Y > 0 ? 480 - m_nHeight : 0;
    }
    if (m_bGravity) {
        GatherGravity(m_nGravity, m_nGravityFrac, m_nFallSpeed);
        Y += m_nFallSpeed;
    }
    if (m_bAccel) m_nSteps += 1;
    if (m_nDriftX || m_nDriftY) {
        X += m_nDriftX;
        Y += m_nDriftY;
        for (int k = 0, n = TrailLength(); k < n; ++k) {
            m_anTrailX[k] += m_nDriftX;
            m_anTrailY[k] += m_nDriftY;
        }
    }
    SetPos(X, Y);
}

// Bresenham walk along the direction: the major axis moves one pixel per unit
// step, the minor one whenever its error term has gathered a whole major span.
// A unit step is one pixel on each axis, signed like the straight kinds (the
// vertical component upward positive), so the walk follows the same line as a
// straight mover of the same angle and speed.
void CMoverBase::MoveLineWalk() {
    if (m_nSteps <= 0) return;
    int X = m_nBaseX, Y = m_nBaseY;
    int ux = m_nVX > 0 ? 1 : (m_nVX < 0 ? -1 : 0);
    int uy = m_nVY > 0 ? -1 : (m_nVY < 0 ? 1 : 0);
    if (m_nSpanX >= m_nSpanY) {
        X += m_nSteps * ux;
        for (int i = 0; i < m_nSteps; ++i) {
            m_nFracX += m_nSpanY;
            while (m_nSpanX > 0 && m_nFracX >= m_nSpanX) {
                m_nFracX -= m_nSpanX;
                Y += uy;
            }
        }
    } else {
        Y += m_nSteps * uy;
        for (int i = 0; i < m_nSteps; ++i) {
            m_nFracY += m_nSpanX;
            while (m_nFracY >= m_nSpanY) {
                m_nFracY -= m_nSpanY;
                X += ux;
            }
        }
    }
    SetPos(X, Y);
}

void CMoverBase::Move(int kind) {
    switch (kind) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9: MoveStraight(kind); break;
    case 2: MoveLineWalk(); break;
    case 8:
        m_nAngle = NormalizeAngle(m_nAngle + m_nTurnRate);
        m_nX += Whole(m_nSteps, m_nVX);
        m_nY = m_nBaseY + ((Sin(m_nAngle) * 120) >> 16);
        break;
    case 10:
        if (CGameObject* parent = GetParent()) SetPos(parent->m_nX, parent->m_nY);
        break;
    case 11:
        if (m_nX < 580) {
            if (m_nY > 224) m_nY -= m_nSpeed;
            if (m_nY < 224) m_nY += m_nSpeed;
        }
        m_nX += Whole(m_nSteps, m_nVX);
        break;
    case 12: {
        // Unit steps of speed-many pixels along each component, with the
        // sub-pixel part carried, like the straight kinds: the approach runs
        // at the step's speed and the dash at nine times it.
        CGameObject* player = Player();
        if (!m_bDived && player && m_nY >= player->m_nY + 16) m_bDived = 1;
        if (m_bDived) {
            m_nSteps = 9 * m_nSpeed;
        } else if (m_nSteps > 0) {
            int64_t fy = m_nFracY + static_cast<int64_t>(m_nSteps) * m_nVY;
            m_nY -= static_cast<int>(fy / kOne);
            m_nFracY = static_cast<int>(fy % kOne);
        }
        if (m_nSteps > 0) {
            int64_t fx = m_nFracX + static_cast<int64_t>(m_nSteps) * m_nVX;
            m_nX += static_cast<int>(fx / kOne);
            m_nFracX = static_cast<int>(fx % kOne);
        }
        break;
    }
    case 13:
    case 14: {
        int a = m_nAngle;
        m_nOffsetX = (Cos(a) * 256) >> 16;
        m_nOffsetY = (Sin(a) * 128) >> 16;
        m_nAngle = NormalizeAngle(kind == 13 ? a + m_nTurnRate : a - m_nTurnRate);
        m_nX = m_nBaseX + m_nOffsetX;
        m_nY = m_nBaseY + m_nOffsetY;
        break;
    }
    case 15: {
        CGameObject* player = Player();
        if (!m_bDived && player && player->m_nX - 32 < m_nX && m_nX < player->m_nX + 64) m_bDived = 1;
        m_nX += Whole(m_nSteps, m_nVX);
        if (m_bDived) GatherGravity(m_nGravity, m_nGravityFrac, m_nFallSpeed);
        m_nY += m_nFallSpeed;
        break;
    }
    default: break;
    }
}

void CMoverBase::KillOffScreen(int kind) {
    if (!m_bOutKill) return;
    if (kind == 0 || kind == 10) return;
    bool homing = kind == 5 || kind == 6 || kind == 7;
    if (homing && m_nStepTime > 0) return;
    if (kind == 7 && m_nHomingCount > 0) {
        // Still steering: it may swing wide and come back.
        if (m_nX < -320 || m_nX > 960 || m_nY < -240 || m_nY > 880) m_nState = eState_Destroy;
        return;
    }
    if (IsOutX()) {
        m_nState = eState_Destroy;
        return;
    }
    if (kind == 8) return;
    if (kind == 9) {
        if (m_nY > 480) m_nState = eState_Destroy;
        return;
    }
    if (IsOutY()) m_nState = eState_Destroy;
}

// --- collision ---------------------------------------------------------------

void CMoverBase::GetHitRect(KitRect* rc, int) { MoverHitRect(rc); }

unsigned CMoverBase::GridRole() const { return HitGrid::kNoRole; }

void CMoverBase::Collide() {
    if (!m_bCollide) return;
    int own = GetHitRectNum();
    if (m_nSide != 0) {
        CGameObject* player = Player();
        if (!player) return;
        for (int j = 0; j < own; ++j) {
            KitRect r;
            GetHitRect(&r, j);
            if (player->IsHit(&r, 0)) {
                player->OnHit(m_nObjectType, this, 0);
                if (IsBulletType(m_nObjectType) && !m_bPierce) m_nState = eState_Destroy;
            }
        }
        return;
    }

    if (m_nHitListTime > 0) {
        --m_nHitListTime;
        if (m_nHitListTime == 0) {
            m_HitList.clear();
            m_nHitListTime = 8;
        }
    }
    KitRect rects[8];
    KitRect* mine = rects;
    std::vector<KitRect> more;
    if (own > 8) {
        more.resize(static_cast<size_t>(own));
        mine = more.data();
    }
    for (int j = 0; j < own; ++j) GetHitRect(&mine[j], j);

    if (!g_bWalkMovers) {
        const auto& set = GetLiveSet();
        for (auto it = set.begin(); it != set.end(); ++it) CollideWith(AsGameObject(*it), mine, own, false);
        return;
    }
    if (HitGrid::InPass()) {
        CollideInGrid(mine, own);
        return;
    }
    // Outside a move pass: every live mover but those a plain shot's hit
    // leaves as they were. Each test waits mostly on the memory of the
    // object it looks at; asking for the objects a few places ahead lets
    // those waits overlap.
    constexpr size_t kAhead = 6;
    for (size_t i = 0; i < HitGrid::Count();) {
        CMoverBase* obj = HitGrid::At(i);
        if (i + kAhead < HitGrid::Count()) {
            const CMoverBase* next = HitGrid::At(i + kAhead);
            __builtin_prefetch(next);
            __builtin_prefetch(&next->m_nState);
            __builtin_prefetch(&next->m_bHitRect);
        }
        const unsigned roles = HitGrid::RoleAt(i);
        if (HitGrid::IgnoresPlainShotsNow(roles, obj) && IsPlainShot()) {
            ++i;
            continue;
        }
        const unsigned seen = HitGrid::Version();
        CollideWith(obj, mine, own, (roles & HitGrid::kOwnGeometry) != 0);
        // A hit that made a mover goes on from the successor, as the set's
        // walk does: a new mover above this one is still tested, one below
        // is not.
        if (HitGrid::Version() == seen) ++i;
        else i = HitGrid::Above(obj);
    }
}

void CMoverBase::CollideInGrid(const KitRect* mine, int own) {
    if (own <= 0) return;
    // The movers a test can strike lie in the cells its own rectangles
    // touch; they come in the set's order, and whatever a hit changes (a
    // struck object moved, a mover made) is taken in before the walk goes on
    // from the successor, as the set's walk would.
    HitGrid::Touch(this);
    KitRect hull = mine[0];
    for (int j = 0; j < own; ++j) {
        hull.left = std::min({hull.left, mine[j].left, mine[j].right});
        hull.right = std::max({hull.right, mine[j].left, mine[j].right});
        hull.top = std::min({hull.top, mine[j].top, mine[j].bottom});
        hull.bottom = std::max({hull.bottom, mine[j].top, mine[j].bottom});
    }
    // A hit handler may test collisions of its own: each depth its own list.
    static std::vector<std::vector<HitGrid::Found>> lists;
    static size_t depth = 0;
    if (lists.size() <= depth) lists.resize(depth + 1);
    std::vector<HitGrid::Found> found = std::move(lists[depth]);
    ++depth;
    // A plain shot is not handed the movers its hit cannot act on; should a
    // hit handler make it another kind of shot, the rest of the walk is
    // gathered again for what it is now.
    bool plain = IsPlainShot();
    HitGrid::Gather(hull, plain, found);
    for (size_t i = 0; i < found.size();) {
        const HitGrid::Found f = found[i];
        const unsigned seen = HitGrid::Version();
        if (CollideWith(f.mover, mine, own, f.ownGeometry)) HitGrid::Struck(f);
        if (!HitGrid::Changed(seen) && plain == IsPlainShot()) {
            ++i;
            continue;
        }
        plain = IsPlainShot();
        HitGrid::Gather(hull, plain, found);
        auto next = std::upper_bound(found.begin(), found.end(), f.mover, [](const CMoverBase* m, const HitGrid::Found& g) {
            return std::less<const void*>()(m, g.mover);
        });
        i = static_cast<size_t>(next - found.begin());
    }
    --depth;
    lists[depth] = std::move(found);
}

bool CMoverBase::CollideWith(CGameObject* obj, const KitRect* mine, int own, bool ownGeometry) {
    if (!IsActive(obj)) return false;
    int type = obj->m_nObjectType;
    bool enemy = IsEnemyType(type) && static_cast<CMoverBase*>(obj)->m_nSide == 1;
    bool bullet = IsBulletType(type);
    // A hit on anything else changes nothing, and the hit tests have no
    // side effects, so such objects need no test at all.
    if (!enemy && !bullet) return false;
    if (m_bPierce) {
        if (obj == this) return false;
        if (std::find(m_HitList.begin(), m_HitList.end(), obj) != m_HitList.end()) return false;
    }
    // The struck object's rectangle is taken afresh for every test, as its
    // own IsHit would: a hit handler may move it or make it unhittable.
    bool struck = false;
    auto hits = [&](int j, int k) {
        if (!ownGeometry) return obj->IsHit(&mine[j], k);
        if (!obj->m_bHitEnable) return false;
        KitRect theirs;
        static_cast<CMoverBase*>(obj)->MoverHitRect(&theirs);
        return Overlaps(theirs, mine[j]);
    };
    const int parts = ownGeometry ? 1 : obj->GetHitRectNum();
    if (m_bPierce) {
        for (int j = 0; j < own; ++j) {
            for (int k = 0; k < parts; ++k) {
                if (!hits(j, k)) continue;
                struck = true;
                if (enemy) {
                    obj->OnHit(m_nObjectType, this, k);
                    m_HitList.push_back(obj);
                    if (m_nType == 7) {
                        if (obj->m_nID == m_nTargetId) {
                            m_nHomingCount = std::max(0, m_nHomingCount - 64);
                            m_nTargetId = 0;
                        }
                        if (m_nHomingCount > 0) m_nHomingCount = std::max(0, m_nHomingCount - 64);
                        break;
                    }
                } else if (bullet) {
                    obj->OnHit(m_nObjectType, this, k);
                }
            }
        }
    } else {
        for (int j = 0; j < own; ++j) {
            for (int k = 0; k < parts; ++k) {
                if (!hits(j, k)) continue;
                struck = true;
                if (enemy) {
                    obj->OnHit(m_nObjectType, this, k);
                    if (m_nStepTime >= 0) {
                        m_nState = eState_Destroy;
                        break;
                    }
                    m_nStepTime = 1;
                }
                if (bullet) obj->OnHit(m_nObjectType, this, k);
            }
        }
    }
    return struck;
}

namespace {
// A mover leaves the screen along one axis only once its trail has too, so
// that a long trail is not cut off while it still shows.
bool OutWithTrail(int pos, int size, const int* trail, int trailLength, int screen) {
    int lo = pos, hi = pos + size;
    for (int i = 0; i < trailLength; ++i) {
        const int p = trail[i];
        if (p == CMoverBase::kEmptyTrail) continue;
        lo = std::min(lo, p);
        hi = std::max(hi, p + size);
    }
    return hi < 0 || lo > screen;
}
}  // namespace

bool CMoverBase::IsOutX() { return OutWithTrail(m_nX, m_nWidth, m_anTrailX, TrailLength(), 640); }

bool CMoverBase::IsOutY() { return OutWithTrail(m_nY, m_nHeight, m_anTrailY, TrailLength(), 480); }

// --- drawing -------------------------------------------------------------------

void CMoverBase::DrawPoint(int x, int y, int a, const KitSize* size) {
    switch (m_nDrawMode) {
    case 0:
        if (a == 255) Draw(x, y, size);
        else DrawBlend(x, y, a, size);
        break;
    case 1: DrawAdd(x, y, a, size); break;
    case 2:
        m_nAlpha = std::max(0, m_nAlpha - m_nFadeStep);
        DrawAdd(x, y, a, size);
        break;
    case 3:
        m_nAlpha = std::min(255, m_nAlpha + m_nFadeStep);
        DrawAdd(x, y, a, size);
        break;
    default: break;
    }
}

void CMoverBase::OnDraw() {
    if (m_bCurve) {
        DrawCurvedTrail();
        return;
    }
    int a = m_nAlpha;
    KitSize size{m_nWidth, m_nHeight};
    int n = TrailLength();
    for (int i = 0; i < n; ++i) {
        int x, y;
        if (n == 1) {
            x = m_nX;
            y = m_nY;
        } else {
            x = m_anTrailX[i];
            y = m_anTrailY[i];
            if (x == kEmptyTrail && y == kEmptyTrail) continue;
        }
        DrawPoint(x, y, a, &size);
        a -= m_nTrailFade;
    }
}

void CMoverBase::DrawCurvedTrail() {
    int n = m_nTrailCount;
    int px[4], py[4];
    if (n > 0) {
        const int idx[4] = {n - 1, (3 * n) / 4, (2 * n) / 4, 0};
        for (int i = 0; i < 4; ++i) {
            px[i] = m_anTrailX[idx[i]];
            py[i] = m_anTrailY[idx[i]];
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            px[i] = m_nX;
            py[i] = m_nY;
        }
    }
    if (CGameObject* parent = GetParent()) {
        px[0] = parent->m_nX + m_nOffsetX;
        py[0] = parent->m_nY + m_nOffsetY;
    }
    KitSize size{m_nWidth, m_nHeight};
    int dx = 0, dy = 0;
    if (m_nShrink > 0) {
        int s = 100 - std::min(m_nShrink, 50);
        size.cx = m_nWidth * s / 100;
        size.cy = m_nHeight * s / 100;
        dx = (m_nWidth - size.cx) / 2;
        dy = (m_nHeight - size.cy) / 2;
    }
    int a = m_nAlpha;
    int len = TrailLength();
    for (int i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / len;
        int x = static_cast<int>(Bezier(px[0], px[1], px[2], px[3], t) + dx);
        int y = static_cast<int>(Bezier(py[0], py[1], py[2], py[3], t) + dy);
        DrawPoint(x, y, a, &size);
        a -= m_nTrailFade;
    }
}
