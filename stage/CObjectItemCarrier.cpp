/*
 * Steers the carrier by its move count: it circles in for 30 moves, stands still for 60 with the
 * drop at move 60, then flies on. The drawn place is a base that drifts left plus an offset on a
 * circle of radius 64.
 */
#include "CObjectItemCarrier.h"

#include "CAppMain.h"
#include "CosTable.h"
#include "DrawSprite.h"

namespace {
constexpr int kItemType = 5;
}  // namespace

// m_nVY is this carrier's vertical drift in whole pixels a move.

void CObjectItemCarrier::OnCreate() {
    if (m_lpApp) SetSprite(m_lpApp->m_nChara);
    m_nSpeed = 2;
    m_nFrame = 0;
    m_nLoop = 0;
}

void CObjectItemCarrier::OnStart() { SetDirection(2); }

void CObjectItemCarrier::DropItem() {
    if (!m_lpApp) return;
    // Both numbers are drawn whether or not the item can be made, so the
    // random sequence does not depend on it.
    const uint32_t r1 = m_lpApp->m_Random.Next() % 150u;
    // Each kind takes 50 of the 150 values, so 0, 3 and 1 are equally likely.
    const int kind = r1 < 50 ? 0 : (r1 < 100 ? 3 : 1);
    const int r2 = static_cast<int>(m_lpApp->m_Random.Next() & 127u);
    CGameObject* item = m_lpApp->CreateObject(kItemType);
    if (!item) return;
    item->m_nType = kind;
    item->SetPos(m_nX, m_nY);
    item->m_nState = eState_Start;
    // Gives 196 to 323, a fan around 256, which is straight left. CObjectItem::OnStart reads the
    // angle later, so setting it after the state is early enough.
    static_cast<CMoverBase*>(item)->m_nAngle = r2 + 196;
}

void CObjectItemCarrier::OnMove() {
    const int f = m_nFrame;
    if (f == 0) m_nVY = 2;
    if (f == 60) DropItem();
    if (f == 90) SetDirection(3);
    if (f < 30 || f >= 90) {
        // After two full turns the angle stays put, the offset becomes constant and the path is a
        // straight line.
        if (m_nLoop < 2) {
            m_nAngle += 16;
            if (m_nAngle > 512) {
                m_nAngle -= 512;
                m_nLoop += 1;
                m_nVY = -4;
            }
        }
        const int a = m_nAngle;
        m_nOffsetX = (CosTable[(a - 128) & 511] * 64) >> 16;
        m_nOffsetY = (CosTable[a & 511] * 64) >> 16;
        m_nBaseX -= 4 * m_nSpeed;
        m_nBaseY += m_nVY;
    }
    m_nX = m_nBaseX + m_nOffsetX;
    m_nY = m_nBaseY + m_nOffsetY;
    // The edge tested depends on the drift: the top while rising, the bottom while sinking. The
    // right edge is left out because the carrier comes in there.
    if (((m_nX < -m_nWidth || m_nY < -m_nHeight) && m_nVY < 0) || ((m_nX < -m_nWidth || m_nY > 480) && m_nVY > 0))
        m_nState = eState_Destroy;
    m_nFrame += 1;
}

void CObjectItemCarrier::OnDraw() { m_SpriteCursor.DrawAndAdvance(g_lpDrawPlane, m_nX, m_nY); }
