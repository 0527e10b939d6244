// An item for the player to collect; it bounces off the screen edges.
#pragma once
#include "CMoverBase.h"

class CObjectItem : public CMoverBase {
public:
    CObjectItem() = default;
    ~CObjectItem() override = default;

    int m_nFrame = 0;
    int m_nBounce = 3;
};
