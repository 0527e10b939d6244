// Flies in from the right circling, hovers, drops one item of a random kind
// and flies off up and to the left.
#pragma once
#include "CMoverBase.h"

class CObjectItemCarrier : public CMoverBase {
public:
    CObjectItemCarrier() = default;
    ~CObjectItemCarrier() override = default;

    void OnCreate() override;
    void OnStart() override;
    void OnMove() override;
    void OnDraw() override;

    int m_nFrame = 0;
    int m_nLoop = 0;

private:
    void DropItem();
};
