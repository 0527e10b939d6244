/*
 * Draws the combo count above its parent, copying the parent's position each move; without a
 * parent it logs and stays where it was.
 */
#include "CObjectComb.h"

#include "CAppMain.h"
#include "CErrorLog.h"
#include "DrawSprite.h"

void CObjectComb::OnCreate() { SetSprite(2); }

void CObjectComb::OnMove() {
    CGameObject* parent = GetParent();
    if (!parent) {
        CErrorLog::Printf("CObjectComb::OnMoveでオーナーが見つからない");
        return;
    }
    SetPos(parent->m_nX, parent->m_nY);
}

void CObjectComb::OnDraw() {
    CAppMain* app = m_lpApp;
    if (app->m_nCombo < 2) return;
    // Rises from 32 to 64 pixels above the position as the combo clock runs out.
    const int y = m_nY + app->m_nComboTime - 64;
    // Digit pictures start at 42, so a combo of 37 selects 49 here and 45 for the tens, drawn 16
    // pixels further left.
    m_SpriteCursor.Select(42 + app->m_nCombo % 10);
    m_SpriteCursor.DrawAndAdvance(g_lpDrawPlane, m_nX - 16, y);
    const int tens = app->m_nCombo / 10 % 10;
    if (tens != 0) {
        m_SpriteCursor.Select(42 + tens);
        m_SpriteCursor.DrawAndAdvance(g_lpDrawPlane, m_nX - 32, y);
    }
    SetDirection(52);
    m_SpriteCursor.DrawAndAdvance(g_lpDrawPlane, m_nX + 16, y);
}
