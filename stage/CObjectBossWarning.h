// The boss-warning banner with the stage caption under it; it counts its life in draws.
#pragma once
#include "CGameObject.h"
#include "CSpriteChara.h"
class CObjectBossWarning : public CGameObject {
public:
    CObjectBossWarning() = default;
    ~CObjectBossWarning() override = default;

    void OnCreate() override;
    void OnDraw() override;

    CSpriteCursor m_StageCaption;
    int m_nFrame = 0;
    int m_nStageIndex = 0;
};
