/*
 * Hands each frame to the shared stage script, boss height unlowered.
 */
#include "CSceneStage1.h"

#include "StageTimeline.h"

void CSceneStage1::RunTimeline(CFastPlane*) { RunStageTimeline(*this, 0); }
