/*
 * Settles what uses a bullet up: hits from its own side or from non-movers are ignored, and a
 * cancelling shot must be strictly stronger.
 */
#include "CObjectBullet.h"

void CObjectBullet::OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) {
    auto* attacker = dynamic_cast<CMoverBase*>(lpAttacker);
    if (!attacker) return;
    if (attacker->GetSide() == GetSide()) return;
    if (IsBulletType(nAttackerType)) {
        if (attacker->m_bCancel && m_nStrength < attacker->m_nStrength) m_nState = eState_Destroy;
    } else if (IsSpecialType(nAttackerType) || IsEnemyType(nAttackerType)) {
        m_nState = eState_Destroy;
    }
}
