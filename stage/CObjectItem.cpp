/*
 * Flies a collectable item in whole pixels, carrying the sub-pixel rest of each axis as a fraction
 * of 65536. The maker sets m_nType and m_nAngle first; OnStart turns them into a picture and a
 * velocity. OnMove then steps, bounces, changes the kind and offers the item to the player, whose
 * OnHit marks it destroyed when it is taken.
 */
#include "CObjectItem.h"

#include "CAppMain.h"
#include "CErrorLog.h"
#include "CPlayerBase.h"
#include "CosTable.h"

namespace {
constexpr int kOne = 65536;
constexpr int kItemType = 5;
}  // namespace

void CObjectItem::OnCreate() {
    SetSprite(2);
    m_nFrame = 0;
    m_nBounce = 3;
    m_nSpeed = 4;
}

// Angles run 512 to a turn, 0 to the right and 128 up: the sine is read from the cosine table a
// quarter turn back, and OnMove subtracts it from y.
void CObjectItem::SetVelocity() {
    const int a = m_nAngle;
    m_nVX = CosTable[a & 511];
    m_nVY = CosTable[(a - 128) & 511];
    m_nFracX = 0;
    m_nFracY = 0;
}

void CObjectItem::OnStart() {
    if (m_nType < 0 || m_nType > 3) CErrorLog::Printf("CObjectItem::OnStartでm_nTypeが範囲外");
    SetDirection(m_nType + 30);
    SetVelocity();
    m_nSteps = m_nSpeed;
}

void CObjectItem::OnMove() {
    int nx = m_nBaseX, ny = m_nBaseY;
    for (int i = 0; i < m_nSteps; ++i) {
        m_nFracX += m_nVX;
        m_nFracY += m_nVY;
        if (m_nFracX >= kOne) {
            nx += 1;
            m_nFracX -= kOne;
        } else if (m_nFracX <= -kOne) {
            nx -= 1;
            m_nFracX += kOne;
        }
        if (m_nFracY >= kOne) {
            ny -= 1;
            m_nFracY -= kOne;
        } else if (m_nFracY <= -kOne) {
            ny += 1;
            m_nFracY += kOne;
        }
    }

    // Once the bounces are used up the edges are no longer tested, so the item flies on until
    // IsOut ends it.
    if (m_nBounce > 0) {
        const int before = m_nAngle;
        // A bounce undoes the move, so the next wall test sees the old place.
        auto bounce = [&] {
            --m_nBounce;
            nx = m_nBaseX;
            ny = m_nBaseY;
        };
        int& a = m_nAngle;
        if (nx <= 0) {
            bounce();
            // Mirrors a left-going angle to the right: 200 becomes 56 and 300 becomes 468.
            a = a < 256 ? 256 - a : (a == 256 ? 0 : 768 - a);
        }
        if (nx >= 640 - m_nWidth) {
            bounce();
            if (0 <= a && a < 128) a = 256 - a;
            else if (384 <= a && a < 512) a = 768 - a;
        }
        if (ny <= 0) {
            bounce();
            // An angle of 0 becomes 512 here, which the mask in SetVelocity reads as 0 again.
            a = 512 - a;
        }
        if (ny >= 480 - m_nHeight) {
            bounce();
            if (256 <= a && a <= 512) a = 512 - a;
        }
        if (m_nAngle != before) SetVelocity();
    }

    if (++m_nFrame > 60) {
        m_nFrame = 0;
        ++m_nType;
        // Kind 2 is passed over, as CPlayerBase::OnHit has no reward for it: the kinds run 0, 1,
        // 3, 0.
        if (m_nType == 2) m_nType = 3;
        else if (m_nType > 3) m_nType = 0;
        SetDirection(m_nType + 30);
    }

    SetPos(nx, ny);

    if (CPlayerBase* player = m_lpApp ? m_lpApp->GetPlayer() : nullptr) {
        const int parts = player->GetHitRectNum();
        for (int i = 0, n = GetHitRectNum(); i < n; ++i) {
            KitRect r;
            GetHitRect(&r, i);
            for (int j = 0; j < parts; ++j) {
                // Taken once only, however many parts the player has.
                if (m_nState == eState_Destroy) break;
                if (player->IsHit(&r, j)) player->OnHit(kItemType, this, j);
            }
        }
    }

    if (IsOut()) m_nState = eState_Destroy;
}

void CObjectItem::OnDraw() { Draw(m_nX, m_nY, nullptr); }
