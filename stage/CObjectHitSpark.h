// A spark on a struck enemy, following it while it stays active.
#pragma once
#include "CGameObject.h"

class CObjectHitSpark : public CGameObject {
public:
    CObjectHitSpark() = default;
    ~CObjectHitSpark() override = default;

    void OnCreate() override;
    void OnMove() override;
    void OnDraw() override;

    int m_nTime = 8;
};
