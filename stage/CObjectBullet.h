// Every shot and streak: a mover on one side that hits the other.
#pragma once
#include "CMoverBase.h"

class CObjectBullet : public CMoverBase {
public:
    CObjectBullet() = default;
    ~CObjectBullet() override = default;

    // Decides only whether this bullet is used up by what struck it.
    void OnHit(int nAttackerType, CGameObject* lpAttacker, int nPart) override;
};
