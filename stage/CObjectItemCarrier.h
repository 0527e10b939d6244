// Flies in, circles, drops one item and flies off.
#pragma once
#include "CMoverBase.h"

class CObjectItemCarrier : public CMoverBase {
public:
    CObjectItemCarrier() = default;
    ~CObjectItemCarrier() override = default;

    int m_nFrame = 0;
    int m_nLoop = 0;
};
