// The time-over caption; it counts its life in draws.
#pragma once
#include "CGameObject.h"

class CObjectTimeOver : public CGameObject {
public:
    CObjectTimeOver() = default;
    ~CObjectTimeOver() override = default;

    void OnCreate() override;
    void OnDraw() override;

    int m_nFrame = 0;
};
