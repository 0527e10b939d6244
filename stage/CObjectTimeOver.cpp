/*
 * Fades the caption in over its first 16 draws, holds it, fades it out over draws 113 to 128 and
 * destroys it on the 129th.
 */
#include "CObjectTimeOver.h"

void CObjectTimeOver::OnCreate() {
    SetSprite(3);
    SetDirection(10);
    m_nLayer = 5;
    m_nFrame = 0;
    m_nAlpha = 0;
}

void CObjectTimeOver::OnDraw() {
    const int f = m_nFrame;
    if (f >= 0 && f <= 15) {
        m_nAlpha += 16;
        if (m_nAlpha > 255) m_nAlpha = 255;
    } else if (f >= 112 && f <= 127) {
        m_nAlpha -= 16;
        if (m_nAlpha < 0) m_nAlpha = 0;
    }
    DrawBlend(m_nX, m_nY, m_nAlpha, nullptr);
    if (++m_nFrame > 128) m_nState = eState_Destroy;
}
