// A spark on a struck enemy.
#pragma once
#include "CGameObject.h"

class CObjectHitSpark : public CGameObject {
public:
    CObjectHitSpark() = default;
    ~CObjectHitSpark() override = default;

    int m_nTime = 8;
};
