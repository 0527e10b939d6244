/*
 * Runs a beam on one frame clock, m_nWorkC, through warning, hurting and fade-out, then destroys
 * it. With the default times, frames 0 to 23 warn, 24 to 53 hurt and 54 to 77 fade. The clock
 * advances only while the parent is active; otherwise a separate, quicker exit takes over.
 */
#include "CObjectBeam.h"

#include <algorithm>

#include "CAppMain.h"
#include "CPlayerBase.h"

namespace {
constexpr int kBeamType = 21;
constexpr int kOrphanFade = 16;
constexpr int kHitMargin = 16;
}  // namespace

void CObjectBeam::OnCreate() {
    m_nPower = 1;
    m_nDrawMode = 1;
    m_nAlpha = 0;
    m_nFadeStep = 16;
    m_nWarnTime = 24;
    m_nOnTime = 30;
    m_nOutTime = 24;
    // The player's shots pass through a beam.
    m_bHitEnable = 0;
}

void CObjectBeam::OnMove() {
    CGameObject* parent = GetParent();
    if (!parent || parent->m_nState != eState_Active) {
        // The enemy is gone or frozen: the beam stops hurting and fades away.
        m_nAlpha -= kOrphanFade;
        // From full opacity this takes 16 frames; a beam with no fade step goes at once.
        if (m_nAlpha <= 0 || m_nFadeStep == 0) m_nState = eState_Destroy;
        return;
    }

    int px = 0, py = 0;
    parent->GetPos(&px, &py);
    SetPos(px, py);

    const int c = m_nWorkC;
    const int warn = m_nWarnTime, on = m_nOnTime, out = m_nOutTime;
    // Swaps the marker for the beam exactly once, before the first hurting frame tests its
    // rectangles.
    if (c == warn) {
        SetDirection(m_nBeamPose);
        SetOffset(m_nBeamX, m_nBeamY);
    }
    // At the default step of 16 the marker is opaque after 16 of its 24 frames.
    if (c < warn) m_nAlpha = std::min(255, m_nAlpha + m_nFadeStep);
    if (c >= warn && c < warn + on) {
        if (CPlayerBase* player = m_lpApp ? m_lpApp->GetPlayer() : nullptr) {
            const int own = GetHitRectNum();
            const int theirs = player->GetHitRectNum();
            for (int i = 0; i < own; ++i) {
                KitRect rc;
                GetHitRect(&rc, i);
                for (int j = 0; j < theirs; ++j)
                    if (player->IsHit(&rc, j)) player->OnHit(kBeamType, this, j);
            }
        }
    }
    if (c >= warn + on && c < warn + on + out) m_nAlpha = std::max(0, m_nAlpha - m_nFadeStep);
    m_nWorkC = c + 1;
    if (m_nWorkC >= warn + on + out) m_nState = eState_Destroy;
}

void CObjectBeam::GetHitRect(KitRect* rc, int) {
    // The beam's glow reaches beyond its picture.
    *rc = KitRect{m_nX - kHitMargin, m_nY - kHitMargin, m_nX + m_nWidth + kHitMargin, m_nY + m_nHeight + kHitMargin};
}
