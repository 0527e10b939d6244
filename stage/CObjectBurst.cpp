/*
 * Throws particles out from one point, reusing sixteen slots: OnMove first ages the live ones,
 * then refills each slot whose life is 0, and the object ends once 32 have been made. Life doubles
 * as brightness in OnDraw.
 */
#include "CObjectBurst.h"

#include <cstdint>

#include "CAppMain.h"
#include "CosTable.h"

void CObjectBurst::OnCreate() {
    SetSprite(4);
    SetDirection(2);
    for (int& life : m_anLife) life = 0;
    m_nLayer = 4;
    m_nSpawned = 0;
}

void CObjectBurst::OnStart() { SetPos(m_nX, m_nY); }

void CObjectBurst::OnMove() {
    for (int i = 0; i < kParticles; ++i) {
        if (m_anLife[i] > 8) {
            // Only the whole part of the speed moves the particle.
            const int whole = m_anSpeed[i] >> 16;
            m_anX[i] += (m_anDirX[i] * whole) >> 16;
            m_anY[i] += (m_anDirY[i] * whole) >> 16;
            // Speed starts at 4 pixels and loses half a pixel a move, so the whole parts 4, 3, 3,
            // 2, 2, 1, 1 carry a particle about 16 pixels.
            if (m_anSpeed[i] > 0x8000) m_anSpeed[i] -= 0x8000;
            m_anScale[i] += 0x3333;
            m_anLife[i] -= 8;
        } else {
            m_anLife[i] = 0;
        }
    }
    CMtRandom& random = m_lpApp->m_Random;
    for (int i = 0; i < kParticles; ++i) {
        if (m_anLife[i] != 0) continue;
        m_anX[i] = m_nX;
        m_anY[i] = m_nY;
        const int d = static_cast<int>(random.Next() & 511);
        m_anDirX[i] = CosTable[d];
        m_anDirY[i] = CosTable[(d - 128) & 511];
        m_anSpeed[i] = 0x40000;
        m_anScale[i] = 0x10000;
        m_anLife[i] = static_cast<int>(random.Next() & 255);
        m_nSpawned += 1;
    }
    // The first move fills all sixteen slots, so sixteen refills remain.
    if (m_nSpawned >= 32) m_nState = eState_Destroy;
}

void CObjectBurst::OnDraw() {
    for (int i = 0; i < kParticles; ++i) {
        if (m_anLife[i] <= 0) continue;
        // The product is 64-bit so that a large width cannot overflow.
        const int w = static_cast<int>((static_cast<int64_t>(m_nWidth) * m_anScale[i]) >> 16);
        const int h = static_cast<int>((static_cast<int64_t>(m_nHeight) * m_anScale[i]) >> 16);
        const KitSize size{w, h};
        DrawAdd(m_anX[i] - w / 2, m_anY[i] - h / 2, m_anLife[i], &size);
    }
}
