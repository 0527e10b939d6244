/*
 * Keeps a caption on its parent's x and lets m_nTime serve as both lifetime and height, so OnStart
 * and OnMove must use the same formula.
 */
#include "CObjectItemGet.h"

#include "CErrorLog.h"
#include "DrawSprite.h"

void CObjectItemGet::OnCreate() {
    SetSprite(2);
    m_nTime = 64;
}

void CObjectItemGet::OnStart() {
    CGameObject* parent = GetParent();
    if (!parent) {
        CErrorLog::Printf("CObjectItemGet::OnStartでオーナーが見つからない");
        return;
    }
    if (m_nType < 0 || m_nType > 3) CErrorLog::Printf("CObjectItemGet::OnStartでm_nTypeが範囲外");
    SetDirection(m_nType + 34);
    SetPos(parent->m_nX, parent->m_nY + m_nTime - 32);
}

void CObjectItemGet::OnMove() {
    CGameObject* parent = GetParent();
    if (!parent) {
        CErrorLog::Printf("CObjectItemGet::OnMoveでオーナーが見つからない");
        return;
    }
    // The time is used before it is counted down: the caption goes from 32 pixels below the
    // parent's y to 31 above it.
    SetPos(parent->m_nX, parent->m_nY + m_nTime - 32);
    if (--m_nTime == 0) m_nState = eState_Destroy;
}

void CObjectItemGet::OnDraw() {
    if (!GetParent()) {
        CErrorLog::Printf("CObjectItemGet::OnDrawでオーナーが見つからない");
        return;
    }
    m_SpriteCursor.DrawAndAdvance(g_lpDrawPlane, m_nX, m_nY);
}
