// The boss life meter: a frame and one bar column per 1/290 of the boss's life.
#pragma once
#include "CGameObject.h"
#include "CSpriteChara.h"
class CObjectLifeMeter : public CGameObject {
public:
    CObjectLifeMeter() = default;
    ~CObjectLifeMeter() override = default;

    void OnCreate() override;
    void OnDraw() override;

    int m_nMaxValue = 0;
    int m_nValue = 0;
    CSpriteCursor m_BarCursor;
};
