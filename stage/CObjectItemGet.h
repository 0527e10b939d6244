// The pick-up label: a caption rising above its parent for 64 moves. Its
// maker gives it a parent and a kind (m_nType, 0 to 3) before its start.
#pragma once
#include "CGameObject.h"

class CObjectItemGet : public CGameObject {
public:
    CObjectItemGet() = default;
    ~CObjectItemGet() override = default;

    void OnCreate() override;
    void OnStart() override;
    void OnMove() override;
    void OnDraw() override;

    int m_nTime = 64;
};
