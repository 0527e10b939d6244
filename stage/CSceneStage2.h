/*
 * Declares a stage scene type that builds directly on CSceneShooting.
 */
#pragma once
#include "CSceneShooting.h"

class CSceneStage2 : public CSceneShooting {
public:
    ~CSceneStage2() override = default;
};
