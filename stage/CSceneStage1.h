/*
 * Declares a stage scene whose behaviour comes from its base, CSceneShooting.
 */
#pragma once
#include "CSceneShooting.h"

class CSceneStage1 : public CSceneShooting {
public:
    ~CSceneStage1() override = default;
};
