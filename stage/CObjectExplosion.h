// An explosion; its kind is m_nType, set by its maker before the start.
#pragma once
#include "CGameObject.h"

class CObjectExplosion : public CGameObject {
public:
    CObjectExplosion() = default;
    ~CObjectExplosion() override = default;

    void OnCreate() override;
    void OnStart() override;
    void OnMove() override;
    void OnDraw() override;

    int m_nTime = 15;
};
