/*
 * Passes each frame to the common script with no boss drop.
 */
#include "CSceneStage2.h"

#include "StageTimeline.h"

void CSceneStage2::RunTimeline(CFastPlane*) { RunStageTimeline(*this, 0); }
