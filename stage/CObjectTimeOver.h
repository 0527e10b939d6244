// The time-over caption.
#pragma once
#include "CGameObject.h"

class CObjectTimeOver : public CGameObject {
public:
    CObjectTimeOver() = default;
    ~CObjectTimeOver() override = default;

    int m_nFrame = 0;
};
