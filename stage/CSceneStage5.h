// Stage 5: the shared stage scene with its own timeline.
#pragma once
#include "CSceneShooting.h"

class CSceneStage5 : public CSceneShooting {
public:
    ~CSceneStage5() override = default;
    void OnStageInit() override {}
    void RunTimeline(CFastPlane* plane) override;
};
