// Stage 2: the shared stage scene with its own timeline.
#pragma once
#include "CSceneShooting.h"

class CSceneStage2 : public CSceneShooting {
public:
    ~CSceneStage2() override = default;
    void OnStageInit() override {}
    void RunTimeline(CFastPlane* plane) override;
};
