/*
 * Shows a two-pulse warning: OnCreate picks the caption and sound from the stage number, and
 * OnDraw fades both pictures together, then ends the object after its 97th draw.
 */
#include "CObjectBossWarning.h"

#include "CAppMain.h"

void CObjectBossWarning::OnCreate() {
    SetSprite(3);
    SetDirection(4);
    m_nFrame = 0;
    m_nAlpha = 0;
    m_nStageIndex = m_lpApp->m_nStage;
    m_nLayer = 5;
    m_StageCaption.SetTable(m_lpSpriteBase);
    m_StageCaption.Select(m_nStageIndex + 5);
    // Stages 0 to 4 play sounds 46, 58, 70, 82 and 94; other values stay silent.
    if (m_nStageIndex >= 0 && m_nStageIndex <= 4) m_lpApp->m_AudioManager.SoundPlay(46 + 12 * m_nStageIndex);
}

void CObjectBossWarning::OnDraw() {
    // Fade in, hold, out, in again, hold, out: the moves do nothing, so the
    // banner keeps its time in draws.
    const int f = m_nFrame;
    if (f >= 0 && f <= 15) {
        m_nAlpha += 16;
        // Sixteen steps of 16 make 256, so the last is cut to 255.
        if (m_nAlpha > 255) m_nAlpha = 255;
    } else if (f >= 32 && f <= 47) {
        m_nAlpha -= 16;
        if (m_nAlpha < 0) m_nAlpha = 0;
    } else if (f >= 48 && f <= 63) {
        m_nAlpha += 16;
        if (m_nAlpha > 255) m_nAlpha = 255;
    } else if (f >= 80 && f <= 95) {
        m_nAlpha -= 16;
        if (m_nAlpha < 0) m_nAlpha = 0;
    }
    DrawBlend(m_nX, m_nY, m_nAlpha, nullptr);
    DrawBlendWithCursor(&m_StageCaption, m_nX + 80, m_nY + 176, m_nAlpha, nullptr);
    if (++m_nFrame > 96) m_nState = eState_Destroy;
}
