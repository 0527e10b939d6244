/*
 * Fades a flash over sixteen moves, sitting on its parent while it has one and holding its last
 * place once the parent is gone.
 */
#include "CObjectFlash.h"

#include "CAppMain.h"

void CObjectFlash::OnCreate() {
    SetSprite(2);
    SetDirection(41);
    m_nLayer = 4;
    m_nFrame = 0;
    m_lpApp->m_bWhiteFill = 1;
}

void CObjectFlash::OnMove() {
    // The offset given by the maker is kept.
    if (CGameObject* parent = GetParent()) SetPos(parent->m_nX, parent->m_nY);
    m_nAlpha -= 16;
    if (m_nAlpha < 0) m_nAlpha = 0;
    if (++m_nFrame >= 16) m_nState = eState_Destroy;
}

void CObjectFlash::OnDraw() { DrawAdd(m_nX, m_nY, m_nAlpha, nullptr); }
