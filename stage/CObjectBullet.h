// Every shot and streak: a mover on one side that hits the other.
#pragma once
#include "CMoverBase.h"
#include "HitGrid.h"

class CObjectBullet : public CMoverBase {
public:
    CObjectBullet() = default;
    ~CObjectBullet() override = default;

    // Decides only whether this bullet is used up by what struck it.
    void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) override;
    // Only a shot that cancels, the sweep or an enemy uses a bullet up; a
    // plain shot's hit does nothing to it.
    unsigned GridRole() const override {
        return HitGrid::ClassRole<CObjectBullet, HitGrid::kOwnGeometry | HitGrid::kIgnoresPlainShots>(this);
    }
};
