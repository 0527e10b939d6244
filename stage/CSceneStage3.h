// Stage 3: the shared stage scene with its own timeline.
#pragma once
#include "CSceneShooting.h"

class CSceneStage3 : public CSceneShooting {
public:
    ~CSceneStage3() override = default;
    void OnStageInit() override {}
    void RunTimeline(CFastPlane* plane) override;
};
