// The pick-up label rising above its parent.
#pragma once
#include "CGameObject.h"

class CObjectItemGet : public CGameObject {
public:
    CObjectItemGet() = default;
    ~CObjectItemGet() override = default;

    int m_nTime = 64;
};
