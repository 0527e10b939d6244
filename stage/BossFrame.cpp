/*
 * Supplies the boss templates with the steps that do not depend on the concrete boss class:
 * difficulty, voices, hit rectangles, contact, explosions and idle movement. Nothing is remembered
 * here between calls; state lives in the boss and the app. Frame sets the level before running the
 * attack and tests contact last, after the boss has moved.
 */
#include "BossFrame.h"

namespace bossframe {

int LevelFor(int life, int fullLife, int firstLevel) {
    // Integer division rounds down, so with a full life of 400, 240 left gives 60 and firstLevel,
    // while 239 gives 59 and one level more. A full life of zero counts as 0 percent, the hardest
    // level.
    const int percent = fullLife > 0 ? life * 100 / fullLife : 0;
    if (percent >= 60) return firstLevel;
    if (percent >= 30) return firstLevel + 1;
    return firstLevel + 2;
}

void Voice(CAppMain* app, int boss, int n) { app->m_AudioManager.SoundPlay(34 + 12 * boss + n); }

void AttackVoice(CAppMain* app, int boss) { Voice(app, boss, 1 + static_cast<int>(app->m_Random.Next() & 1)); }

void TableRect(KitRect* rc, int x, int y, const int (*table)[4], int poses, int parts, int pose, int part) {
    *rc = KitRect{x, y, x, y};
    if (pose < 0 || pose >= poses || part < 0 || part >= parts) return;
    // The table is flattened, pose by pose: with 5 parts, pose 2 part 1 is row 11.
    const int* e = table[pose * parts + part];
    if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0) return;
    *rc = KitRect{x + e[0], y + e[1], x + e[2], y + e[3]};
}

void TouchPlayer(CGameObject* boss, int bodyLeft) {
    CPlayerBase* player = boss->m_lpApp->GetPlayer();
    if (!player) return;
    const KitRect body{boss->m_nX + bodyLeft, boss->m_nY, boss->m_nX + boss->m_nWidth, boss->m_nY + boss->m_nHeight};
    if (player->IsHit(&body, 0)) player->OnHit(boss->m_nObjectType, boss, 0);
}

void SmallExplosions(CGameObject* boss) {
    CAppMain* app = boss->m_lpApp;
    for (int i = 0; i < 2; ++i) {
        const int w = boss->m_nWidth, h = boss->m_nHeight;
        // The size test keeps the modulo from dividing by zero.
        const int r1 = w > 0 ? static_cast<int>(app->m_Random.Next() % static_cast<uint32_t>(w)) : 0;
        const int r2 = h > 0 ? static_cast<int>(app->m_Random.Next() % static_cast<uint32_t>(h)) : 0;
        CGameObject* blast = app->CreateObject(kExplosionType);
        if (!blast) continue;
        blast->m_nType = 0;
        blast->SetPos(boss->m_nX + r1 - 32, boss->m_nY + r2 - 32);
        blast->m_nState = eState_Start;
    }
}

void FlashChild(CGameObject* boss, int ox, int oy) {
    CGameObject* flash = boss->m_lpApp->CreateObject(kFlashType);
    if (!flash) return;
    flash->SetParent(boss);
    flash->SetOffset(ox, oy);
    flash->SetPos(boss->m_nX, boss->m_nY);
    flash->m_nState = eState_Start;
}

int SpiralInterval(int level) {
    if (level >= 4) return 17;
    if (level >= 3) return 12;
    return 10;
}

void KeepPlayerPos(CAppMain* app, int* x, int* y) {
    if (CPlayerBase* player = app->GetPlayer()) player->GetPos(x, y);
}

void IdleSlidingBack(CEnemyBase* boss) {
    ++boss->m_nIdleCount;
    if (boss->m_nOffsetX < 0) {
        boss->m_nOffsetX += 2;
        // The step can overshoot: -1 becomes 1 and is pulled back to 0.
        if (boss->m_nOffsetX > 0) boss->m_nOffsetX = 0;
    }
    boss->SetOffset(boss->m_nOffsetX, boss->m_nOffsetY);
}

}  // namespace bossframe
