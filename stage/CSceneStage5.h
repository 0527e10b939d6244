/*
 * Declares a stage scene with CSceneShooting as its working base.
 */
#pragma once
#include "CSceneShooting.h"

class CSceneStage5 : public CSceneShooting {
public:
    ~CSceneStage5() override = default;
};
