/*
 * Carries the sweep across the screen and strikes what it overlaps. OnMove sets the player's
 * m_bSpecial on each move and clears it past x 640, which is what ends the special; from
 * LaunchSpecial's start at -512 that takes 37 moves. Strike remembers the enemies it has hit so
 * that they are not hit again on the next move.
 */
#include "CObjectSPSotika.h"

#include <algorithm>

#include "CAppMain.h"
#include "CErrorLog.h"
#include "CPlayerBase.h"

void CObjectSPSotika::OnCreate() {
    SetSprite(m_lpApp->m_nChara + 1);
    SetDirection(0);
    m_nLayer = 4;
    m_nPower = 10;
    m_nSpeed = 32;
    m_nFrame = 0;
    m_nListClear = 30;
}

void CObjectSPSotika::OnDraw() { Draw(m_nX, m_nY, nullptr); }

void CObjectSPSotika::OnMove() {
    CGameObject* parent = GetParent();
    if (!parent) {
        CErrorLog::Printf("CObjectSPSotika::OnMoveでオーナーが見つからない");
        m_nState = eState_Destroy;
        return;
    }
    CPlayerBase* player = dynamic_cast<CPlayerBase*>(parent);
    if (player) player->m_bSpecial = 1;

    CAppMain* app = m_lpApp;
    if (m_nFrame == 0) {
        app->m_AudioManager.SoundPlay(18);
        app->m_AudioManager.SEPlay(7);
    }

    m_nX += m_nSpeed;
    m_nFrame += 1;
    if (m_nX > 640) {
        if (player) player->m_bSpecial = 0;
        m_nState = eState_Destroy;
    }

    // Forgetting the struck enemies every 30 moves lets a long sweep hit the same one again.
    if (m_nListClear > 0 && --m_nListClear == 0) {
        m_StruckList.clear();
        m_nListClear = 30;
    }
    Strike();
}

void CObjectSPSotika::Strike() {
    CAppMain* app = m_lpApp;
    const int ownRects = GetHitRectNum();
    for (CManagedObject* m : CManagedObject::GetLiveSet()) {
        CGameObject* o = AsGameObject(m);
        if (!IsActive(o) || o == this) continue;
        // The list is consulted once per object, before its parts, so several parts of one enemy
        // can still be struck in the same move.
        if (std::find(m_StruckList.begin(), m_StruckList.end(), o) != m_StruckList.end()) continue;
        const int type = o->m_nObjectType;
        for (int r = 0; r < ownRects; ++r) {
            KitRect rc;
            GetHitRect(&rc, r);
            const int parts = o->GetHitRectNum();
            for (int j = 0; j < parts; ++j) {
                // The first four moves reach everything on the screen.
                if (!o->IsHit(&rc, j) && m_nFrame > 4) continue;
                if (IsEnemyType(type)) {
                    o->OnHit(4, this, j);
                    m_StruckList.push_back(o);
                    app->m_nAddScore += 100;
                }
                if (IsBulletType(type)) o->OnHit(4, this, j);
                // Together with the line above, an enemy that is no boss brings 200 a struck part,
                // a boss 100.
                if (IsBulletType(type) || (IsEnemyType(type) && !IsBossType(type))) app->m_nAddScore += 100;
            }
        }
    }
}
