#include "CSceneStage2.h"

// The stage's events are still to come; the timeline only keeps its clock.
void CSceneStage2::RunTimeline(CFastPlane* plane) { m_nFrame += 1; }
