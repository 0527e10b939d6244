// The combo counter shown on its parent, rising as the combo clock runs down.
#pragma once
#include "CGameObject.h"

class CObjectComb : public CGameObject {
public:
    CObjectComb() = default;
    ~CObjectComb() override = default;

    void OnCreate() override;
    void OnMove() override;
    void OnDraw() override;

};
