// A fading flash picture that follows its parent.
#pragma once
#include "CGameObject.h"

class CObjectFlash : public CGameObject {
public:
    CObjectFlash() = default;
    ~CObjectFlash() override = default;

    int m_nFrame = 0;
};
