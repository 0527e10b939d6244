/*
 * Plays a stage's opening by frame number: streaks, a warning, then a boss that slides in from the
 * right and is started. RunStageTimeline keeps its counters in the scene and has no state of its
 * own. Its tests use the counter as it stood on entry, before the increment near the end. The boss
 * is held in app->m_lpBoss and checked for null at each use.
 */
#include "StageTimeline.h"

#include <algorithm>

#include "CAppMain.h"
#include "CManagedObject.h"
#include "CObjectBullet.h"
#include "CPlayerBase.h"
#include "CSceneShooting.h"
#include "MoveStep.h"

namespace {
constexpr int kEnemyType = 15;
constexpr int kFirstBossType = 16;
constexpr int kCarrierType = 7;
constexpr int kWarningType = 12;
constexpr int kCarrierInterval = 300;

// A streak flying left and a little down; it only decorates the fly-in.
void Streak(CAppMain* app, int x, int y, int speed) {
    CObjectBullet* s = SpawnMover(app, x, y, NewMoveStep(61, 1, 0, speed, 0, 288, 1, 0, 255, 0, 0, 0), 2);
    if (s) s->m_bCollide = 0;
}

void PlaceBoss(CAppMain* app, const CSceneShooting& scene, int dropY) {
    if (app->m_lpBoss) app->m_lpBoss->SetPos(scene.m_nBossSlideX + 320, scene.m_nBossSlideY + dropY);
}
}  // namespace

CObjectBullet* SpawnMover(CAppMain* app, int x, int y, MoveStep* step, int sprite) {
    if (!step) return nullptr;
    auto* b = app ? static_cast<CObjectBullet*>(app->CreateObject(2)) : nullptr;
    if (!b) {
        delete step;
        return nullptr;
    }
    b->SetParent(app->GetPlayer());
    b->SetSide(0);
    b->m_nLayer = 4;
    b->SetPos(x, y);
    b->SetSprite(sprite);
    b->SetDirection(step->nPose);
    b->m_nType = step->nKind;
    b->m_nPower = step->nPower;
    b->m_nSpeed = step->nSpeed;
    b->m_nLife = step->nLife;
    b->m_nAngle = step->nAngle;
    b->m_nDrawMode = step->nDrawMode;
    b->m_nAlpha = step->nAlpha;
    // The bullet's opening values are copied from the step first, because from this call on the
    // step belongs to the bullet.
    b->AddMoveStep(step);
    b->m_nState = eState_Start;
    return b;
}

void RunFrame80Event(CAppMain* app) {
    if (CGameObject* warning = app->CreateObject(kWarningType)) {
        warning->SetPos(92, 112);
        warning->m_nState = eState_Start;
    }
    DismissMinions();
}

// Only marks the enemies as dying and removes nothing, so the live set does not change under the
// loop. Enemies not yet active are left alone.
void DismissMinions() {
    for (CManagedObject* m : CManagedObject::GetLiveSet()) {
        CGameObject* o = AsGameObject(m);
        if (o->m_bAlive && o->m_nState == eState_Active && o->m_nObjectType == kEnemyType) o->m_nState = eState_Die;
    }
}

// Level 2 leaves the boss as made. Life 1000 becomes 800 at level 0 and 1200 at level 4.
void TuneBossForDifficulty(CAppMain* app, CGameObject* boss) {
    if (!boss) return;
    int& life = boss->m_nLife;
    int& score = boss->m_nScore;
    switch (app->m_nLevel) {
    case 0:
        life -= life / 5;
        score -= 50;
        break;
    case 1:
        life -= life / 10;
        score -= 20;
        break;
    case 3:
        life += life / 10;
        score += 20;
        break;
    case 4:
        life += life / 5;
        score += 50;
        break;
    default: break;
    }
    life = std::max(life, 10);
    // The flat cut can go below zero: a score of 40 at level 0 would be -10 and ends as 10.
    score = std::max(score, 10);
}

void RunStageTimeline(CSceneShooting& scene, int bossDropY) {
    CAppMain* app = scene.m_lpApp;
    const int f = scene.m_nFrame;

    // Two streaks a frame: one from the right half of the top edge at speed 12 to 19, one from the
    // right side at speed 12 to 15.
    if (0 <= f && f < 80) {
        const int a = static_cast<int>(app->m_Random.Next() % 320u) + 320;
        const int sa = static_cast<int>(app->m_Random.Next() & 7u) + 12;
        Streak(app, a, 0, sa);
        const int b = static_cast<int>(app->m_Random.Next() % 480u);
        const int sb = static_cast<int>(app->m_Random.Next() & 3u) + 12;
        Streak(app, 624, b, sb);
    }

    if (f == 80) RunFrame80Event(app);

    if (f == 160) {
        // The slide loses 4 a frame over the 80 frames 160 to 239, so 320 just reaches 0. The
        // first cut falls in frame 160 itself.
        scene.m_nBossSlideX = 320;
        scene.m_nBossSlideY = 0;
        app->m_lpBoss = app->CreateObject(kFirstBossType + app->m_nStage);
        if (app->m_lpBoss) {
            PlaceBoss(app, scene, bossDropY);
            app->m_lpBoss->SetObjectState(eState_Active);
            TuneBossForDifficulty(app, app->m_lpBoss);
        }
    }

    if (160 <= f && f < 240) {
        scene.m_nBossSlideX = std::max(scene.m_nBossSlideX - 4, 0);
        PlaceBoss(app, scene, bossDropY);
    }

    if (f == 240 && app->m_lpBoss) app->m_lpBoss->m_nState = eState_Start;

    scene.m_nFrame += 1;
    if (++scene.m_nCarrierTimer > kCarrierInterval) {
        // Reset before the creation, so a carrier that cannot be made is skipped until the next
        // turn.
        scene.m_nCarrierTimer = 0;
        if (CGameObject* carrier = app->CreateObject(kCarrierType)) {
            carrier->SetPos(672, 64);
            carrier->m_nState = eState_Start;
        }
    }
}
