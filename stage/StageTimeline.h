// The stages' shared script of events by frame, and the operations it uses:
// the fly-in streaks, the boss warning at frame 80, the boss's slide-in from
// frame 160 and its start at 240, and an item carrier every 301 frames.
#pragma once

class CAppMain;
class CGameObject;
class CObjectBullet;
class CSceneShooting;
struct MoveStep;

// One frame of the script; the stage's frame counter and carrier timer move on.
// bossDropY lowers the boss's flight (the fifth stage's boss flies lower).
void RunStageTimeline(CSceneShooting& scene, int bossDropY);

// A player-side bullet driven by that one step on the given sprite set, or
// null. Takes ownership of the step (freed when nothing is made).
CObjectBullet* SpawnMover(CAppMain* app, int x, int y, MoveStep* step, int sprite);
// The boss warning, and the stage's own enemies leave.
void RunFrame80Event(CAppMain* app);
// Every active shootable enemy dies.
void DismissMinions();
// Life and score of a new boss by the difficulty level, each at least 10.
void TuneBossForDifficulty(CAppMain* app, CGameObject* boss);
