#include "CSceneStage4.h"

// The stage's events are still to come; the timeline only keeps its clock.
void CSceneStage4::RunTimeline(CFastPlane* plane) { m_nFrame += 1; }
