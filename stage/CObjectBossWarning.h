// The boss-warning banner with the stage caption.
#pragma once
#include "CGameObject.h"
#include "CSpriteChara.h"

class CObjectBossWarning : public CGameObject {
public:
    CObjectBossWarning() = default;
    ~CObjectBossWarning() override = default;

    CSpriteCursor m_StageCaption;
    int m_nFrame = 0;
    int m_nStageIndex = 0;
};
