/*
 * Declares a stage scene resting on CSceneShooting for its behaviour.
 */
#pragma once
#include "CSceneShooting.h"

class CSceneStage3 : public CSceneShooting {
public:
    ~CSceneStage3() override = default;
};
