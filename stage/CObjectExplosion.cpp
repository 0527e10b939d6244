#include "CObjectExplosion.h"

#include "CAppMain.h"

void CObjectExplosion::OnCreate() {
    SetSprite(2);
    m_nTime = 15;
}

void CObjectExplosion::OnStart() { SetDirection(38 + m_nType); }

void CObjectExplosion::OnMove() {
    // Explosions of one kind made close together sound once (the effect list
    // absorbs repeated requests).
    if (m_nTime == 15 && m_lpApp->m_nExplosionSEOff == 0) m_lpApp->m_AudioManager.SEPlay(3 + m_nType);
    if (m_nTime > 0) {
        m_nAlpha -= 8;
        if (m_nAlpha < 0) m_nAlpha = 0;
        if (--m_nTime == 0) m_nState = eState_Destroy;
    }
}

void CObjectExplosion::OnDraw() { DrawAdd(m_nX, m_nY, m_nAlpha, nullptr); }
