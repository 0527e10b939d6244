// An explosion; its kind is m_nType.
#pragma once
#include "CGameObject.h"

class CObjectExplosion : public CGameObject {
public:
    CObjectExplosion() = default;
    ~CObjectExplosion() override = default;

    int m_nTime = 15;
};
