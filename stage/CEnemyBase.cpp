/*
 * Carries an enemy from creation through its hits to its explosion. OnCreate lays down defaults,
 * OnStart fixes the full life, and OnHit takes life away until the state turns to eState_Die.
 * OnDie then turns the enemy itself into its explosion, or fires a burst instead, and steps
 * m_DyingCounter, without which OnDying does nothing. OnDying counts to 15, pays score and combo,
 * and ends the object. Bosses also show, update and hide the shared life meter along this path.
 */
#include "CEnemyBase.h"

#include <algorithm>
#include <cstdlib>

#include "CAppMain.h"
#include "CObjectBullet.h"
#include "CObjectLifeMeter.h"
#include "CPlayerBase.h"
#include "DrawSprite.h"

namespace {
constexpr int kLifeMeterType = 14;
constexpr int kEnemyType = 15;

CObjectLifeMeter* Meter(CAppMain* app) {
    if (!app) return nullptr;
    CGameObject* m = app->GetLifeMeter();
    // The type number is what justifies the cast below; any other object counts as no meter, and
    // callers then skip the update.
    if (!m || m->m_nObjectType != kLifeMeterType) return nullptr;
    return static_cast<CObjectLifeMeter*>(m);
}
}  // namespace

CEnemyBase::~CEnemyBase() {
    // The stage keeps a plain pointer to its boss; it must not outlive the boss,
    // however the boss leaves (its own destroy or the stage's release).
    if (m_lpApp && m_lpApp->m_lpBoss == this) m_lpApp->m_lpBoss = nullptr;
}

void CEnemyBase::OnCreate() {
    m_nSpeed = 0;
    m_nPower = 0;
    m_nLife = 65535;
    m_nMaxLife = 65535;
    m_DyingCounter.Set(0, 15, 1);
    m_nSide = 1;
    m_nIdleCount = 0;
    m_nAttack = 0;
    m_nAttackTime = 0;
    m_bActivated = 0;
    m_nDamageTenths = 0;
    m_bMove = 1;
    m_nBigExplosion = 0;
    m_bCollideDying = 0;
    m_nBurstKind = 0;
    m_nBurstSpeed = 0;
    std::fill(std::begin(m_anSparkWait), std::end(m_anSparkWait), 0);
    m_PartList.Clear();
    m_bShowMeter = 0;
    // Must stay last, or the defaults above would overwrite the values a derived class sets.
    SetParam();
}

void CEnemyBase::OnStart() {
    CMoverBase::OnStart();
    m_bActivated = 1;
    // Full life is whatever life the object has at its start, so a maker may set m_nLife after
    // creation, as SpawnChild does, and the maximum follows.
    m_nMaxLife = m_nLife;
    if (!IsBoss()) return;
    if (CObjectLifeMeter* meter = Meter(m_lpApp)) {
        meter->m_nMaxValue = m_nMaxLife;
        meter->m_nValue = m_nLife;
        meter->SetObjectState(eState_Active);
        meter->m_bVisible = 1;
    }
}

void CEnemyBase::OnTick() {
    // Counts down the wait of each 8-pixel row, which OnHit sets to 8 to keep continuous fire from
    // piling up sparks in one place.
    for (int& w : m_anSparkWait)
        if (w > 0) --w;
}

void CEnemyBase::UpdateLifeMeter() {
    if (!IsBoss() && !m_bShowMeter) return;
    // The explosion poses: the enemy is already going down.
    if (m_nDirection == 38 || m_nDirection == 39) return;
    if (CObjectLifeMeter* meter = Meter(m_lpApp)) {
        meter->m_nMaxValue = m_nMaxLife;
        // A last hit may take life below zero; the meter gets 0 instead.
        meter->m_nValue = std::max(m_nLife, 0);
    }
}

void CEnemyBase::OnHit(int, CGameObject* lpAttacker, int nPart) {
    if (!m_bHitEnable || !lpAttacker) return;
    // A shootable enemy cannot be shot before it has fully come on screen.
    if (m_nObjectType == kEnemyType &&
        !(m_nX > 0 && m_nX + m_nWidth < 640 && m_nY > 0 && m_nY + m_nHeight < 480))
        return;

    // Negative power means tenths of a life point. With -3, the tenths go 3, 6, 9, 12: the fourth
    // hit takes one life and leaves 2 tenths for the next.
    const int p = lpAttacker->m_nPower;
    if (p < 0) {
        m_nDamageTenths += std::abs(p);
        if (m_nDamageTenths >= 10) {
            m_nDamageTenths -= 10;
            m_nLife -= 1;
        }
    } else {
        m_nLife -= p;
    }

    UpdateLifeMeter();

    KitRect r;
    GetHitRect(&r, nPart);
    const int height = r.bottom - r.top;
    int aw = 0, ah = 0;
    lpAttacker->GetSize(&aw, &ah);
    int sx, sy;
    // An attacker no taller than the struck part sparks where it is, or at the part's left edge if
    // wider than 32. A taller one would put the spark off the part, so a random height on the part
    // is drawn instead.
    if (ah <= height) {
        sx = aw > 32 ? r.left : lpAttacker->m_nX;
        sy = lpAttacker->m_nY;
    } else {
        sx = r.left;
        sy = r.top;
        if (height > 32 && m_lpApp) sy += static_cast<int>(m_lpApp->m_Random.Next() % static_cast<unsigned>(height));
    }
    // The spark is a child of the enemy, so its place is kept as an offset from the enemy's
    // corner.
    sx -= m_nX;
    sy -= m_nY;
    // Keeps the row inside m_anSparkWait: 479 / 8 is 59, the last of the 60 entries.
    sy = std::clamp(sy, 0, 479);
    const int row = sy / 8;
    if (m_anSparkWait[row] == 0) {
        if (CGameObject* spark = m_lpApp ? m_lpApp->CreateObject(9) : nullptr) {
            spark->SetParent(this);
            spark->SetPos(m_nX, m_nY);
            spark->SetOffset(sx, sy);
            spark->m_nState = eState_Start;
        }
        m_anSparkWait[row] = 8;
        m_bSolidColor = 1;
    }

    if (m_lpApp) m_lpApp->m_AudioManager.SEPlayRestart(13);
    if (m_nLife <= 0) m_nState = eState_Die;
}

void CEnemyBase::OnDie() {
    m_DyingCounter.IncClamp();
    if (IsBoss()) {
        if (CObjectLifeMeter* meter = Meter(m_lpApp)) {
            meter->SetObjectState(eState_Sleep);
            meter->m_bVisible = 0;
        }
    }

    const int cx = m_nX + m_nWidth / 2, cy = m_nY + m_nHeight / 2;
    // Burst kinds 1 to 127 replace the explosion: the enemy vanishes and fires one pattern of that
    // kind from its centre. The count of 0 is a multiple of the interval, so the volley leaves at
    // once.
    if (m_nBurstKind != 0 && m_nBurstKind < 128) {
        m_bVisible = 0;
        if (CGameObject* parent = GetParent(); parent && IsEnemyType(parent->m_nObjectType))
            static_cast<CEnemyBase*>(parent)->m_PartList.Clear();
        Fire(cx, cy, m_nBurstPose, m_nBurstKind, 1, m_nBurstSpeed, 0, 256, 0, 0, 0, 32, 0, 8);
        return;
    }

    // The revenge shots take the shooter's sprite set, and so must come from
    // the explosions' set.
    SetSprite(2);
    if (!IsBoss() && m_lpApp) {
        if (m_lpApp->m_nLevel == 3) {
            // m_lpFired[0] belongs to this volley only when Fire reports at least one object,
            // hence the test before touching it.
            if (Fire(cx, cy, 60, 1, 1, 4, 0, 256, 0, 0, 0, 32, 0, 8) > 0)
                static_cast<CMoverBase*>(m_lpFired[0])->m_nStrength = 10;
        } else if (m_lpApp->m_nLevel == 4) {
            Fire(cx, cy, 60, 31, 1, 3, 0, 256, 0, 0, 0, 32, 0, 8);
        }
    }

    const bool large = IsBoss() || m_nWidth >= 128 || m_nHeight >= 128 || m_nBigExplosion == 1;
    const int fw = large ? 190 : 96, fh = large ? 190 : 88;
    // Half the size difference, negative when the explosion is larger: a 64 by 64 enemy gets a 96
    // by 88 picture moved by -16 and -12.
    const int dx = (m_nWidth - fw) / 2, dy = (m_nHeight - fh) / 2;
    if (large) {
        SetSprite(2);
        SetDirection(39);
    } else {
        SetSprite(4);
        SetDirection(0);
    }
    // The enemy itself becomes its explosion, centred where it died.
    m_nX += dx;
    m_nY += dy;
    m_nDrawMode = 1;
    if (m_lpApp && m_lpApp->m_nExplosionSEOff == 0) m_lpApp->m_AudioManager.SEPlay(large ? 4 : 3);
}

void CEnemyBase::OnDying() {
    // Still zero until the base OnDie has run; a boss in its first death phase has not called it
    // yet.
    if (m_DyingCounter.Get() == 0) return;
    m_DyingCounter.IncClamp();
    if (m_bCollideDying) Collide();
    if (!m_lpApp) return;
    if (IsBoss()) {
        if (CGameObject* blast = m_lpApp->CreateObject(10)) {
            blast->m_nType = 1;
            const int x = static_cast<int>(m_lpApp->m_Random.Next() % 704u) + 32;
            const int y = static_cast<int>(m_lpApp->m_Random.Next() & 511u) + 16;
            blast->SetPos(x, y);
            blast->m_nState = eState_Start;
        }
    }
    if (m_DyingCounter.Get() >= 15) {
        CAppMain& app = *m_lpApp;
        // A kill while m_nComboTime is still running extends the combo, otherwise it restarts at
        // 1. A third kill in a row worth 100 pays 300; a boss pays its plain score.
        app.m_nCombo = app.m_nComboTime > 0 ? app.m_nCombo + 1 : 1;
        app.m_nComboTime = 32;
        app.m_nAddScore += IsBoss() ? m_nScore : app.m_nCombo * m_nScore;
        app.m_nGauge = std::min(app.m_nGauge + 1, 100);
        m_nState = eState_Destroy;
    }
}

void CEnemyBase::OnDraw() {
    CMoverBase::OnDraw();
    if (m_nState != eState_Active && m_nState != eState_Sleep) return;
    for (int i = 0, n = m_PartList.Count(); i < n; ++i) {
        CPartList::Part* part = m_PartList.GetPart(i);
        const int x = m_nX + part->nX, y = m_nY + part->nY;
        const SpriteFrame* frame = part->cursor.CurrentFrame();
        KitRect rc{x, y, x, y};
        // The contact rectangle takes the size of the current frame; without a frame it stays
        // empty at the part's position.
        if (frame) rc = KitRect{x, y, x + frame->rect.right - frame->rect.left, y + frame->rect.bottom - frame->rect.top};
        if (part->nKind == 0) {
            if (m_nAlpha == 255) DrawSprite(&part->cursor, x, y, nullptr);
            else DrawSpriteBlend(&part->cursor, x, y, m_nAlpha, nullptr);
        } else if (part->nKind == 1) {
            DrawSpriteAdd(&part->cursor, x, y, m_nAlpha, nullptr);
        }
        // Animation and the player's contact with parts both run from drawing, so a frame that is
        // not drawn neither advances the parts nor lets them hurt.
        part->cursor.Advance();
        if (CPlayerBase* player = m_lpApp ? m_lpApp->GetPlayer() : nullptr) {
            if (player->IsHit(&rc, 0)) player->OnHit(m_nObjectType, this, 0);
        }
    }
}

CGameObject* CEnemyBase::SpawnChild(int x, int y, int nPose, int nKind, int nPower, int nSpeed, int nLife,
                                    int nAngle, unsigned char bPierce, int nDrawMode, int nAlpha, int nDuration) {
    if (!m_lpApp) return nullptr;
    auto* child = static_cast<CEnemyBase*>(m_lpApp->CreateObject(kEnemyType));
    if (!child) return nullptr;
    child->SetParent(this);
    child->SetSprite(m_nSpriteLoader);
    child->SetDirection(nPose);
    child->SetPos(x, y);
    child->m_nAngle = nAngle;
    child->m_bPierce = bPierce;
    child->m_nDrawMode = nDrawMode;
    child->m_nAlpha = nAlpha;
    child->m_nType = nKind;
    child->m_nPower = nPower;
    child->m_nSpeed = nSpeed;
    child->m_nLife = nLife;
    // The program's single step repeats the values set on the child above; keep the two in
    // agreement.
    child->AddMoveStep(NewMoveStep(nPose, nKind, nPower, nSpeed, nLife, nAngle, bPierce, nDrawMode, nAlpha,
                                   nDuration, 0, 0));
    child->m_nState = eState_Start;
    return child;
}

CObjectBullet* CEnemyBase::ShotTwoStep(int x1, int y1, int pose1, int kind1, int duration1, int x2, int y2,
                                       int pose2, int kind2, int duration2, unsigned char hittable) {
    CObjectBullet* b = NewBullet();
    if (!b) return nullptr;
    b->m_nLayer = 3;
    b->SetPos(m_nX, m_nY);
    b->SetOffset(x1, y1);
    b->SetSprite(m_nSpriteLoader);
    b->SetDirection(pose1);
    b->m_bHitEnable = hittable;
    b->m_nDrawMode = 1;
    // The first step holds the shot at speed 0 for duration1 at the first offset; the second sends
    // it off at speed 8 from its own pose and offset, with draw mode 2.
    b->AddMoveStep(NewMoveStep(pose1, kind1, 1, 0, 0, 256, 1, 1, 255, duration1, x1, y1));
    b->AddMoveStep(NewMoveStep(pose2, kind2, 1, 8, 0, 256, 1, 2, 255, duration2, x2, y2));
    b->m_nState = eState_Start;
    return b;
}
