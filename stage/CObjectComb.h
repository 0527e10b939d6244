// The combo counter shown on its parent.
#pragma once
#include "CGameObject.h"

class CObjectComb : public CGameObject {
public:
    CObjectComb() = default;
    ~CObjectComb() override = default;
};
