// A shootable enemy driven by its movement program.
#pragma once
#include "CEnemyBase.h"
#include "HitGrid.h"

class CObjectEnemy : public CEnemyBase {
public:
    CObjectEnemy() = default;
    ~CObjectEnemy() override = default;

    void OnMove() override {
        if (m_bMove) RunMoveProgram(m_nType);
    }
    unsigned GridRole() const override { return HitGrid::ClassRole<CObjectEnemy, HitGrid::kOwnGeometry>(this); }
};
