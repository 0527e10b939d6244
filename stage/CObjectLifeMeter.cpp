/*
 * Draws a frame and fills it with one-pixel steps in proportion to m_nValue.
 */
#include "CObjectLifeMeter.h"

#include <cstdint>

#include "DrawSprite.h"

void CObjectLifeMeter::OnCreate() {
    SetSprite(2);
    SetDirection(57);
    m_BarCursor.SetTable(m_lpSpriteBase);
    m_BarCursor.Select(58);
    m_nLayer = 6;
    m_nMaxValue = 0;
    m_nValue = 0;
}

void CObjectLifeMeter::OnDraw() {
    Draw(m_nX, m_nY, nullptr);
    if (m_nMaxValue <= 0 || m_nValue <= 0) return;
    // The long long factor keeps the product from overflowing; 50 of 200 gives 72 columns, rounded
    // down.
    const int n = static_cast<int>(290LL * m_nValue / m_nMaxValue);
    for (int i = 0; i < n; ++i) m_BarCursor.DrawAndAdvance(g_lpDrawPlane, m_nX + 16 + i, m_nY + 13);
}
