// Stage 1: the shared stage scene with its own timeline.
#pragma once
#include "CSceneShooting.h"

class CSceneStage1 : public CSceneShooting {
public:
    ~CSceneStage1() override = default;
    void OnStageInit() override {}
    void RunTimeline(CFastPlane* plane) override;
};
