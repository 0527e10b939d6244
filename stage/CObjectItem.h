// An item for the player to collect: it flies off at its maker's angle,
// bounces off the screen edges three times and changes its kind every 61 moves.
#pragma once
#include "CMoverBase.h"

class CObjectItem : public CMoverBase {
public:
    CObjectItem() = default;
    ~CObjectItem() override = default;

    void OnCreate() override;
    void OnStart() override;
    void OnMove() override;
    void OnDraw() override;

    int m_nFrame = 0;
    int m_nBounce = 3;

private:
    void SetVelocity();
};
