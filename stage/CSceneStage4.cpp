/*
 * Lets the shared script play the stage, boss drop zero.
 */
#include "CSceneStage4.h"

#include "StageTimeline.h"

void CSceneStage4::RunTimeline(CFastPlane*) { RunStageTimeline(*this, 0); }
