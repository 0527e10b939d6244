// Stage 4: the shared stage scene with its own timeline.
#pragma once
#include "CSceneShooting.h"

class CSceneStage4 : public CSceneShooting {
public:
    ~CSceneStage4() override = default;
    void OnStageInit() override {}
    void RunTimeline(CFastPlane* plane) override;
};
