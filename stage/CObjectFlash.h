// A fading flash picture that follows its parent; its making whites out one frame.
#pragma once
#include "CGameObject.h"

class CObjectFlash : public CGameObject {
public:
    CObjectFlash() = default;
    ~CObjectFlash() override = default;

    void OnCreate() override;
    void OnMove() override;
    void OnDraw() override;

    int m_nFrame = 0;
};
