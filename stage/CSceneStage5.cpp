#include "CSceneStage5.h"

#include "StageTimeline.h"

// This stage's boss flies 60 pixels lower than the others.
void CSceneStage5::RunTimeline(CFastPlane*) { RunStageTimeline(*this, 60); }
