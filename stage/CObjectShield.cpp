/*
 * Holds the shield 8 pixels up and left of its parent and takes one gauge point each time the
 * drain clock comes to 0. CPlayerBase::Control wakes it and puts it to sleep.
 */
#include "CObjectShield.h"

#include "CAppMain.h"
#include "CErrorLog.h"

namespace {
// The shield's pose in the character's sprite set, by character.
const int kShieldPose[] = {7};
}  // namespace

int CObjectShield::DrainPeriod() const {
    const unsigned fps = static_cast<unsigned>(m_lpApp->m_FrameTimer.GetRealFPS());
    // A higher level drains faster: at 30 frames a second, level 2 gives 30 / 3 = 10 moves a
    // point.
    return static_cast<int>(fps / static_cast<unsigned>(m_lpApp->m_nLevel + 1));
}

void CObjectShield::OnCreate() {
    const int chara = m_lpApp->m_nChara;
    SetSprite(chara);
    const int count = static_cast<int>(sizeof kShieldPose / sizeof kShieldPose[0]);
    SetDirection(kShieldPose[chara >= 0 && chara < count ? chara : 0]);
    m_nLayer = 4;
    m_DrainClock.Set(0, DrainPeriod(), 1);
}

void CObjectShield::OnMove() {
    CGameObject* parent = GetParent();
    if (!parent) {
        CErrorLog::Printf("CObjectShield::OnMoveでオーナーが見つからない");
        return;
    }
    SetPos(parent->m_nX - 8, parent->m_nY - 8);
    CAppMain* app = m_lpApp;
    if (m_DrainClock.Get() == 0) {
        app->m_nGauge -= 1;
        // Setting the clock anew picks up a changed frame rate or level.
        m_DrainClock.Set(0, DrainPeriod(), 1);
    }
    if (app->m_nGauge <= 0) {
        app->m_nGauge = 0;
        // With the gauge at 0, Control fails its own gauge test on the player's next move and
        // clears m_bShield.
        SetObjectState(eState_Sleep);
        m_bVisible = 0;
    }
    m_DrainClock.Inc();
}

void CObjectShield::OnDraw() {
    // Sit on the player's position of the frame being drawn.
    if (CGameObject* parent = GetParent()) SetPos(parent->m_nX - 8, parent->m_nY - 8);
    DrawNoAdvance(m_nX, m_nY, nullptr);
}
