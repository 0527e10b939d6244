/*
 * Runs the player one move at a time: OnMove counts the timers down, then lets a stun, a fall or
 * the buttons decide the move, in that order. Control reports through its quiet flag whether a
 * button was used, and Regenerate refills the gauge on that basis. OnHit only sets flags and
 * timers, which later moves play out. Lives are kept here during a stage, while gauge, score and
 * shot power live in the application object.
 */
#include "CPlayerBase.h"

#include <cstring>
#include <cstdlib>

#include "CAppMain.h"
#include "CErrorLog.h"

namespace {
// Shot, shield and special buttons of each key preset.
const int kPresets[4][3] = {{5, 6, 7}, {7, 6, 5}, {6, 7, 5}, {5, 7, 6}};

constexpr int kShieldType = 1;
constexpr int kFlashType = 3;
constexpr int kSweepType = 4;
constexpr int kItemType = 5;

constexpr int kPoseRest = 0;
constexpr int kPoseShooting = 5;
constexpr int kPoseRegenerating = 9;
}  // namespace

void CPlayerBase::OnCreate() {
    CAppMain* app = m_lpApp;
    SetSprite(app->m_nChara);
    SetDirection(0);

    m_nPoseIndex = 0;
    static const int poses[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Maps a pose index to a sprite direction; here only the regenerating pose, 9, has a picture
    // of its own.
    std::memcpy(m_anPoseTable, poses, sizeof poses);
    m_nPoseTime = 0;
    m_nStartTime = 30;
    m_nShotWait = 0;
    m_bInvincible = 0;
    m_nInvincibleTime = 0;
    m_nStunTime = 0;
    m_bFalling = 0;
    m_nFallTime = 0;
    std::memset(m_abPress, 0, sizeof m_abPress);
    m_bSpecial = 0;
    m_nSpecialWait = 0;
    m_lpShield = nullptr;
    m_bShield = 0;

    m_nLife = app->m_nLife;
    m_nSide = 0;

    // A replay uses preset 0 whatever the current setting, and a setting outside 1 to 3 falls back
    // to it too.
    int preset = app->m_bReplay ? 0 : app->m_nKeyConfig;
    if (preset < 1 || preset > 3) preset = 0;
    m_nShotKey = kPresets[preset][0];
    m_nShieldKey = kPresets[preset][1];
    m_nSpecialKey = kPresets[preset][2];

    m_GaugeClock.Set(0, 30, 1);
    m_nIdleTime = 0;
    // Being virtual and called from OnCreate rather than the constructor, this reaches a derived
    // class's own values.
    SetParam();
}

void CPlayerBase::OnStart() {
    CShooterBase::OnStart();
    // Ghost images of a special started before three draws have filled the
    // history show where the player was put at its start.
    for (int i = 0; i < 3; ++i) {
        m_anGhostX[i] = m_nX;
        m_anGhostY[i] = m_nY;
    }
}

void CPlayerBase::SetParam() {
    m_nPower = 3;
    m_nSpeed = 3;
}

void CPlayerBase::OnMove() {
    CAppMain* app = m_lpApp;
    bool quiet = true;

    if (m_nStartTime > 0 && --m_nStartTime == 0) app->m_AudioManager.SoundPlay(19);
    if (app->m_nComboTime > 0 && --app->m_nComboTime == 0) app->m_nCombo = 0;
    if (m_nInvincibleTime > 0 && --m_nInvincibleTime == 0) m_bInvincible = 0;

    // A stun holds back a fall as well: the fall goes on once the stun has run out.
    if (m_nStunTime > 0) {
        --m_nStunTime;
    } else if (m_nFallTime > 0) {
        --m_nFallTime;
        // Fifteen moves of 32 pixels carry the player 480 pixels left and down.
        m_nX -= 32;
        m_nY += 32;
        if (m_nFallTime == 0) {
            // This may give -1, which CSceneShooting::OnMove takes as the end of the game.
            m_nLife -= 1;
            app->m_nShotPower = 0;
            // Leaves enough for one special attack after a lost life.
            if (app->m_nGauge < 50) app->m_nGauge = 50;
            // The stage flies the player in again.
            app->m_nEntryPhase = 0;
            app->m_bEntry = 1;
            SetPos(-16, 0);
            m_bFalling = 0;
        }
    } else {
        Control(quiet);
    }

    // Comes after Control, so a shooting pose shows on the same move; the pose Regenerate sets
    // below shows on the next.
    SetDirection(m_anPoseTable[m_nPoseIndex]);
    if (m_nSpecialWait > 0 && --m_nSpecialWait == 0) LaunchSpecial();
    if (m_nPoseTime > 0 && --m_nPoseTime == 0) m_nPoseIndex = kPoseRest;
    Regenerate(quiet);
}

void CPlayerBase::Control(bool& quiet) {
    CAppMain* app = m_lpApp;
    std::memset(m_abPress, 0, sizeof m_abPress);

    // During the stage-end countdown the scene moves the player, so the direction keys are
    // ignored.
    if (app->m_nStageEndCount == 0) {
        // The shield state is the one the previous frame left.
        const int step = m_bShield ? m_nSpeed : 3 * m_nSpeed;
        int x, y;
        if (app->m_KeyInput.IsPress(1)) {
            // Each key starts from the position the previous one stored, so two keys add up to a
            // diagonal.
            GetBasePos(&x, &y);
            y -= step;
            if (y < 0) y = 0;
            SetPos(x, y);
        }
        if (app->m_KeyInput.IsPress(2)) {
            GetBasePos(&x, &y);
            y += step;
            if (y > 416) y = 416;
            SetPos(x, y);
        }
        if (app->m_KeyInput.IsPress(4)) {
            GetBasePos(&x, &y);
            x += step;
            if (x > 640 - m_nWidth) x = 640 - m_nWidth;
            SetPos(x, y);
        }
        if (app->m_KeyInput.IsPress(3)) {
            GetBasePos(&x, &y);
            x -= step;
            if (x < 0) x = 0;
            SetPos(x, y);
        }
    }

    for (int b = 5; b <= 8; ++b) m_abPress[b] = app->m_KeyInput.IsPress(b) ? 1 : 0;
    if (app->m_bDebug) OnDebug();

    if (m_abPress[m_nShieldKey] && app->m_nGauge > 0 && !m_bSpecial) {
        // The shield object is made on first use and kept; later it is only woken or put to sleep.
        if (!m_lpShield) {
            m_lpShield = dynamic_cast<CObjectShield*>(app->CreateObject(kShieldType));
            if (m_lpShield) m_lpShield->SetParent(this);
        }
        if (m_lpShield) {
            m_lpShield->SetPos(m_nX - 8, m_nY - 8);
            m_lpShield->SetObjectState(eState_Active);
            m_lpShield->m_bVisible = 1;
            if (!m_bShield) {
                m_bShield = 1;
                app->m_AudioManager.SoundPlay(22);
            }
        }
        quiet = false;
    } else if (m_bShield) {
        m_bShield = 0;
        if (m_lpShield) {
            m_lpShield->SetObjectState(eState_Sleep);
            m_lpShield->m_bVisible = 0;
        }
    }

    // Tests the shield key and not m_bShield, so holding it stops the shots even with an empty
    // gauge.
    if (m_abPress[m_nShotKey] && !m_abPress[m_nShieldKey] && !m_bSpecial) {
        if (app->m_nStyle != 0) {
            FireShotAlt(app->m_nShotPower);
        } else {
            FireShot(app->m_nShotPower);
        }
        m_nPoseIndex = kPoseShooting;
        m_nPoseTime = 8;
        m_nIdleTime = 0;
        quiet = false;
    }

    if (m_abPress[m_nSpecialKey] && app->m_nGauge >= 50 && !m_bSpecial) {
        // Set before the sweep exists, so that the player is already protected and cannot start a
        // second special during the wait.
        m_bSpecial = 1;
        app->m_nGauge -= 50;
        if (CGameObject* flash = app->CreateObject(kFlashType)) {
            flash->SetParent(this);
            flash->SetOffset(m_nWidth / 2 - 80, m_nHeight / 2 - 80);
            flash->SetPos(m_nX, m_nY);
            flash->m_nState = eState_Start;
        } else {
            CErrorLog::Printf("CPlayerBase::OnMoveで必殺技エフェクトが作れない");
        }
        // OnMove counts this down later in the same move, so the sweep comes seven moves after the
        // button.
        m_nSpecialWait = 8;
        OnSpecialStart();
        quiet = false;
    }

    if (m_bSpecial && app->m_nStageEndCount == 0) {
        m_nPoseIndex = kPoseShooting;
        m_nPoseTime = 8;
        m_nIdleTime = 0;
    }
}

void CPlayerBase::Regenerate(bool quiet) {
    CAppMain* app = m_lpApp;
    // Idle time stands still while the shield is up or a special runs; shots and specials reset
    // it. The gauge clock starts on the 31st idle move.
    if (!(quiet || app->m_nLevel == 0) || m_bShield || m_bSpecial) return;
    if (++m_nIdleTime > 30) {
        m_GaugeClock.Inc();
        if (m_GaugeClock.Get() == 0) {
            m_nPoseIndex = kPoseRegenerating;
            if (++app->m_nGauge > 100) app->m_nGauge = 100;
        }
    }
}

void CPlayerBase::FireShot(int power) {
    CAppMain* app = m_lpApp;
    // The cooldown only runs while the shot is asked for.
    if (m_nShotWait > 0) {
        --m_nShotWait;
        return;
    }
    const int x = m_nX + 32;
    const int y = m_nY + 16;
    switch (power) {
        case 0:
            Shot(x, y, 4, 1, 1, 18, 0, 0, 0, 0, 255, 0);
            app->m_AudioManager.SEPlay(5);
            m_nShotWait = 8;
            break;
        case 1:
            Shot(x, y, 5, 1, 2, 18, 0, 0, 0, 0, 255, 0);
            app->m_AudioManager.SEPlay(6);
            m_nShotWait = 8;
            break;
        case 2:
            // On the 512-step circle 16 and 496 lie 11.25 degrees to either side of straight
            // ahead.
            for (int angle : {16, 0, 496}) Shot(x, y, 6, 1, 3, 18, 0, angle, 0, 0, 255, 0);
            app->m_AudioManager.SEPlay(5);
            m_nShotWait = 16;
            break;
        default:
            break;
    }
}

void CPlayerBase::LaunchSpecial() {
    CGameObject* sweep = m_lpApp->CreateObject(kSweepType);
    if (!sweep) {
        // Only the sweep ends the special; without one the player would be
        // held in it for the rest of the stage.
        m_bSpecial = 0;
        return;
    }
    // The sweep needs its parent by its first move: without one it destroys itself and m_bSpecial
    // stays set.
    sweep->SetParent(this);
    sweep->SetPos(-512, 91);
    sweep->m_nState = eState_Start;
}

void CPlayerBase::OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) {
    if (!lpAttacker) return;
    CAppMain* app = m_lpApp;

    if (nAttackerType == 2) {
        // Bullets of side 0, the player's own side, pass through.
        auto* bullet = dynamic_cast<CMoverBase*>(lpAttacker);
        if (bullet && bullet->GetSide() == 0) return;
    }

    if (nAttackerType == kItemType) {
        // The item is not marked destroyed here, so it flies on and can be taken after the
        // special.
        if (m_bSpecial) return;
        switch (lpAttacker->m_nType) {
            case 0:
                app->m_AudioManager.SoundPlay(17);
                if (++app->m_nShotPower > 2) {
                    // Power stops at 2, and a surplus item pays 1000 points instead.
                    app->m_nShotPower = 2;
                    app->m_nAddScore += 1000;
                }
                break;
            case 1:
                app->m_AudioManager.SoundPlay(20);
                // Only a gauge already full pays points; 90 goes to 100 and the rest is lost.
                if (app->m_nGauge == 100) {
                    app->m_nAddScore += 1000;
                } else if ((app->m_nGauge += 20) > 100) {
                    app->m_nGauge = 100;
                }
                break;
            case 3: {
                const uint32_t r = app->m_Random.Next();
                app->m_AudioManager.SoundPlay(31 + static_cast<int>(r % 3));
                app->m_nBonusItem += 1;
                break;
            }
            default:
                break;
        }
        // This state tells CObjectItem::OnMove that the item is taken, so it stops testing further
        // parts.
        lpAttacker->m_nState = eState_Destroy;
        return;
    }

    if ((m_lpShield && m_lpShield->m_nState == eState_Active) || m_bFalling || m_bInvincible || m_bSpecial) return;
    // A positive power knocks the player down; zero or a negative one stuns for that many moves,
    // so -20 means 20.
    const int p = lpAttacker->m_nPower;
    if (p > 0) {
        app->m_AudioManager.SoundPlay(23);
        m_nPoseIndex = kPoseRest;
        m_bFalling = 1;
        m_bInvincible = 1;
        m_nPoseTime = 0;
        m_nFallTime = 15;
        // The time runs during the fall too, which uses up 15 of the 90 moves.
        m_nInvincibleTime += 90;
    } else {
        m_nStunTime = std::abs(p);
    }
}

// Tests one rectangle around the centre, the same for every nPart. Rectangles that only touch at
// an edge do not count as a hit.
bool CPlayerBase::IsHit(const KitRect* rc, int nPart) {
    if (!m_bHitEnable || !rc) return false;
    KitRect own;
    GetCenterRect(&own, 16);
    return own.left < rc->right && own.top < rc->bottom && rc->top < own.bottom && rc->left < own.right;
}

void CPlayerBase::OnDraw() {
    if (m_bShield) {
        // The shield picture stands in for the player.
    } else if (m_bSpecial) {
        // Oldest first, so that the newer images lie on top.
        for (int i = 2; i >= 0; --i) DrawBlendNoAdvance(m_anGhostX[i], m_anGhostY[i], 64, nullptr);
        Draw(m_nX, m_nY, nullptr);
    } else if (m_nInvincibleTime > 0) {
        // Stays at 128 until 63 moves are left, then rises as the protection ends: 40 left gives
        // 175.
        int alpha = 255 - 2 * m_nInvincibleTime;
        if (alpha < 128) alpha = 128;
        DrawBlend(m_nX, m_nY, alpha, nullptr);
    } else {
        Draw(m_nX, m_nY, nullptr);
    }
    // Shifts from the oldest end; the other way round would copy one position into all three
    // places. It runs on each draw, so the history is ready when a special starts.
    m_anGhostX[2] = m_anGhostX[1];
    m_anGhostY[2] = m_anGhostY[1];
    m_anGhostX[1] = m_anGhostX[0];
    m_anGhostY[1] = m_anGhostY[0];
    m_anGhostX[0] = m_nX;
    m_anGhostY[0] = m_nY;
}
