#include "CObjectHitSpark.h"

void CObjectHitSpark::OnCreate() {
    SetSprite(2);
    SetDirection(40);
    m_nTime = 8;
    m_nLayer = 4;
}

void CObjectHitSpark::OnMove() {
    if (m_nTime > 0) {
        m_nAlpha -= 8;
        if (m_nAlpha < 0) m_nAlpha = 0;
        if (--m_nTime == 0) m_nState = eState_Destroy;
    }
    // A spark whose enemy is no longer active fades out where it is.
    CGameObject* parent = GetParent();
    if (parent && parent->m_nState == eState_Active) {
        m_nX = parent->m_nX + m_nOffsetX;
        m_nY = parent->m_nY + m_nOffsetY;
    }
}

void CObjectHitSpark::OnDraw() { DrawAdd(m_nX, m_nY, m_nAlpha, nullptr); }
