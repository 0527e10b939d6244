/*
 * Declares a stage scene that takes its workings from CSceneShooting.
 */
#pragma once
#include "CSceneShooting.h"

class CSceneStage4 : public CSceneShooting {
public:
    ~CSceneStage4() override = default;
};
