/*
 * Runs the script common to the stages, boss drop zero.
 */
#include "CSceneStage3.h"

#include "StageTimeline.h"

void CSceneStage3::RunTimeline(CFastPlane*) { RunStageTimeline(*this, 0); }
