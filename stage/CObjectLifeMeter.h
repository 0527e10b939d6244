// The boss life meter.
#pragma once
#include "CGameObject.h"
#include "CSpriteChara.h"

class CObjectLifeMeter : public CGameObject {
public:
    CObjectLifeMeter() = default;
    ~CObjectLifeMeter() override = default;

    int m_nMaxValue = 0;
    int m_nValue = 0;
    CSpriteCursor m_BarCursor;
    CSpriteCursor m_SpareCursor;  // never drawn
};
