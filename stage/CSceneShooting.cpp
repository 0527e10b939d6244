/*
 * Runs one stage from loading to leaving. OnInit loads the pictures and sounds, makes the player
 * and life meter and resets the shared state in the application object, through which the scene
 * and its objects talk. Each OnMove handles the ways out of the stage first, then moves the
 * objects and the timers; OnDraw paints the background, the object layers and the display on top.
 * Every exit goes through ReleaseStageResources before the next scene is chosen.
 */
#include "CSceneShooting.h"

#include <cstdio>
#include <string>

#include "CAppMain.h"
#include "CErrorLog.h"
#include "CGameObject.h"
#include "CManagedObject.h"
#include "CMoverBase.h"
#include "CPlayerBase.h"
#include "CosTable.h"
#include "DrawSprite.h"
#include "QualifiesForRanking.h"
#include "TargetList.h"

namespace {
constexpr int kSpriteFix1 = 2;
constexpr int kSpriteFix2 = 3;
constexpr int kLifeMeterType = 14;
constexpr int kTimeOverType = 13;
// Each stage's boss voices: twelve sounds from 46 on, stage by stage.
constexpr int kFirstStageSound = 46;
constexpr int kStageSounds = 12;

// Stages count from 0 but the files from 1: stage 0 reads stage1/bg_stage1.bmp.
std::string BackgroundFile(int stage) {
    char file[64];
    std::snprintf(file, sizeof file, "data/images/stage/stage%d/bg_stage%d.bmp", stage + 1, stage + 1);
    return file;
}
}  // namespace

// Asks ahead for what OnInit and LoadStageResources will fetch, so the set numbers and sound
// ranges must match theirs.
void PrefetchStageEntry(CAppMain* app) {
    for (int set : {kSpriteFix1, kSpriteFix2, app->m_nChara + 1, app->m_nStage + 5}) app->m_SpriteCharaList.Prefetch(set);
    CFastPlane::Prefetch(BackgroundFile(app->m_nStage), 1);
    // The stage's own voices; the other sounds it loads are the title's.
    if (app->m_bSoundEnable)
        for (int n = kStageSounds * app->m_nStage; n < kStageSounds * (app->m_nStage + 1); ++n)
            app->m_AudioManager.GetSoundList()->Prefetch(kFirstStageSound + n);
}

// Moves each axis by a full step until it is within one step of the target, and leaves it there,
// so it never swings around the target. With target 100 and step 8, 120 goes to 112, then 104, and
// stays.
void CSceneShooting::MoveToward(int& x, int& y, int targetX, int targetY, int step) {
    if (x > targetX + step) {
        x -= step;
    } else if (x < targetX - step) {
        x += step;
    }
    if (y > targetY + step) {
        y -= step;
    } else if (y < targetY - step) {
        y += step;
    }
}

void CSceneShooting::OnInit() {
    CAppMain* app = m_lpApp;
    app->m_FrameTimer.SetFPS(30);

    // Must come before the loading below, which depends on the stage and the character.
    if (app->m_bReplay) {
        // The sixth value of the record is not read back.
        const int32_t* s = app->m_DemoData.m_anSnapshot;
        app->m_nStage = s[0];
        app->m_nScore = s[1];
        app->m_nLife = s[2];
        app->m_nShotPower = s[3];
        app->m_nGauge = s[4];
        app->m_nChara = s[6];
        app->m_nStyle = s[7];
    }

    SpriteTable* fix1 = app->m_SpriteCharaList.GetSprites(kSpriteFix1);
    if (!fix1) CErrorLog::Printf("CSceneShootion::OnInitでSPRITE_FIX1のロードに失敗");
    // Set 3 is fetched here so that the banners find it loaded.
    if (!app->m_SpriteCharaList.GetSprites(kSpriteFix2)) CErrorLog::Printf("CSceneShootion::OnInitでSPRITE_FIX2のロードに失敗");

    m_HudFrame.SetTable(fix1);
    m_HudFrame.Select(0);
    for (CSpriteCursor& c : m_ScoreDigit) {
        c.SetTable(fix1);
        c.Select(1);
    }
    for (CSpriteCursor& c : m_TimeDigit) {
        c.SetTable(fix1);
        c.Select(1);
    }
    m_GaugeFrame.SetTable(fix1);
    m_GaugeFrame.Select(11);
    m_GaugeBar.SetTable(fix1);
    m_GaugeBar.Select(12);
    m_PipFrame.SetTable(fix1);
    m_PipFrame.Select(15);
    m_Pip.SetTable(fix1);
    m_Pip.Select(16);
    m_LifeIcon.SetTable(fix1);
    m_LifeIcon.Select(17 + app->m_nChara);

    // The character index is the player's object type.
    CGameObject* made = app->CreateObject(app->m_nChara);
    CPlayerBase* player = dynamic_cast<CPlayerBase*>(made);
    if (player) {
        // The position goes in before the start, because CPlayerBase::OnStart fills its ghost
        // history from it.
        player->SetPos(-16, 0);
        player->m_nState = eState_Start;
    } else {
        // An object of another class cannot serve as the player. It is destroyed and the player
        // pointer stays null, which the methods below test for.
        if (made) made->m_nState = eState_Destroy;
        CErrorLog::Printf("CSceneShootiog::OnInitでプレイヤーオブジェクトの作成に失敗");
    }
    app->SetPlayer(player);

    CGameObject* meter = app->CreateObject(kLifeMeterType);
    if (meter) {
        meter->SetPos(320, 408);
        // The meter waits asleep and hidden until something wakes it.
        meter->SetObjectState(eState_Sleep);
        meter->m_bVisible = 0;
    } else {
        CErrorLog::Printf("CSceneShootiog::OnInitでライフメーターの作成に失敗");
    }
    app->SetLifeMeter(meter);

    m_TimeLabel.SetText("TIME:");
    m_TimeLabel.SetSize(32);
    m_TimeLabel.SetColor(0x80C080);
    m_TimeLabel.SetShadowColor(0x408040);
    m_TimeLabel.Update();

    LoadStageResources();

    m_Background.Load(BackgroundFile(app->m_nStage), 1);

    m_nLifePhase = 0;
    m_nBossSlideX = 0;
    m_nBossSlideY = 0;
    m_BlinkCounter.Set(0, 30, 1);

    app->m_nCombo = 0;
    app->m_nComboTime = 0;
    app->m_lpBoss = nullptr;
    app->m_nStageEndCount = 0;
    app->m_nPipCount = 0;
    app->m_nTimeBonus = 99999;
    app->m_bMosaic = 0;
    app->m_bWhiteFill = 0;
    app->m_nEntryPhase = 0;
    // Lets OnMove fly the player in, from phase 0.
    app->m_bEntry = 1;
    app->m_bAutoReturn = 0;
    // The time bonus stands still until this flag is set.
    app->m_bTimeBonusRun = 0;
    app->m_bReturnToTitle = 0;

    TargetList::Clear();
    m_TargetCounter.Set(0, 16, 1);

    m_nCarrierTimer = 0;
    m_nFrame = 0;
    m_nScroll = 0;
    app->m_nLevel = 2;

    // Comes after the defaults above, so that a stage can replace them.
    OnStageInit();

    app->m_AudioManager.BGMPlay(1);
    app->m_CursorLayer.Show(true);
    app->m_CursorLayer.HidePointer(true);
    app->m_KeyInput.Suspend();
}

void CSceneShooting::LoadStageResources() {
    CAppMain* app = m_lpApp;
    app->m_SpriteCharaList.GetSprites(app->m_nChara + 1);
    app->m_SpriteCharaList.GetSprites(app->m_nStage + 5);
    for (int n = 0; n <= 13; ++n) app->m_AudioManager.SELoad(n);
    // Stage 2, for example, loads sounds 70 to 81; sounds 14 to 45 are loaded for every stage.
    const int first = kFirstStageSound + kStageSounds * app->m_nStage;
    for (int n = first; n < first + kStageSounds; ++n) app->m_AudioManager.SoundLoad(n);
    for (int n = 14; n <= 45; ++n) app->m_AudioManager.SoundLoad(n);
    if (!app->m_bBGMStream && app->m_nBGMMode == 0) app->m_AudioManager.BGMLoad(1);
}

// Callers must read what they need from the player before this call and change m_nStage after it,
// since the last line releases the sprite set of the stage being left.
void CSceneShooting::ReleaseStageResources() {
    CAppMain* app = m_lpApp;
    if (app->m_bReplay) {
        app->m_bReplay = 0;
        app->m_KeyInput.m_bReplay = 0;
    }
    app->m_DemoData.StopReplay();
    // Marks the objects first and deletes them next; only then are the shared pointers cleared.
    CManagedObject::KillByPriority(0);
    CManagedObject::DeleteDead();
    // The objects are gone: no pointer to them may outlive the stage.
    app->SetPlayer(nullptr);
    app->SetLifeMeter(nullptr);
    app->m_lpBoss = nullptr;
    app->m_SpriteCharaList.ReleaseEntry(app->m_nStage + 5);
}

void CSceneShooting::OnDraw(CFastPlane* plane) {
    if (m_Background.HasSurface()) plane->BltOpaque(&m_Background, -m_nScroll, 0);
    CManagedObject::CallAllAlive();
    // Higher layers cover lower ones: the life meter on 6 lies over the time-over caption on 5.
    for (int layer = 0; layer <= 6; ++layer) CGameObject::DrawObjects(layer);

    DrawHud(plane);

    CAppMain* app = m_lpApp;
    CPlayerBase* player = app->GetPlayer();
    if (app->m_nPipCount > 0 && player) {
        int x = player->m_nX;
        int y = player->m_nY + player->m_nHeight;
        m_PipFrame.DrawAndAdvance(plane, x, y);
        for (int i = 0; i < app->m_nPipCount; ++i) m_Pip.DrawAndAdvance(plane, x + 2 + 2 * i, y + 2);
    }

    DrawLifeIcons(plane);

    // Both effects last one draw, as their flags are cleared here. They come last so that they
    // cover the finished picture.
    if (app->m_bMosaic) {
        app->m_bMosaic = 0;
        plane->MosaicBlt(4, nullptr);
    }
    if (app->m_bWhiteFill) {
        app->m_bWhiteFill = 0;
        plane->SetFillColor(0xFFFFFF);
        plane->Clear();
    }
}

void CSceneShooting::DrawHud(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    m_HudFrame.DrawAndAdvance(plane, 0, 8);

    // The picture of the countdown's last frame is the one the clear captures:
    // it goes without the digits.
    const bool digits = app->m_nStageEndCount != 1;
    if (digits) {
        int d = app->m_nScore;
        for (int i = 9; i >= 0; --i) {
            // Pose 1 is the digit 0. All ten places are drawn, leading zeros included.
            m_ScoreDigit[i].Select(d % 10 + 1);
            m_ScoreDigit[i].DrawAndAdvance(plane, 120 + 32 * i, 8);
            d /= 10;
        }
    }

    plane->BltKeyed(&m_TimeLabel, 456, 8);

    if (digits) {
        int d = app->m_nTimeBonus;
        for (int i = 7; i >= 0; --i) {
            // Drops leading zeros but keeps the last place, so a bonus of 0 still shows one digit.
            if (d != 0 || i == 7) {
                m_TimeDigit[i].Select(d % 10 + 42);
                m_TimeDigit[i].DrawAndAdvance(plane, 480 + 18 * i, 8);
                d /= 10;
            }
        }
    }

    DrawSprite(&m_GaugeFrame, 382, 440, nullptr);
    const int gauge = app->m_nGauge;
    // A full gauge flashes white while the blink counter reads below 5.
    if (gauge == 100 && m_BlinkCounter.Get() < 5) {
        for (int i = 0; i < 100; ++i) {
            m_GaugeBar.Select(i < 50 ? 13 : 14);
            DrawSpriteSolid(&m_GaugeBar, 402 + 2 * i, i < 50 ? 456 : 447, 0xFFFFFF, nullptr);
        }
    } else {
        for (int i = 0; i < gauge; ++i) {
            if (i < 50) {
                // The lower half changes its picture at 50, the price of a special attack, so the
                // player can see that one is ready.
                m_GaugeBar.Select(gauge < 50 ? 12 : 13);
            } else {
                m_GaugeBar.Select(14);
            }
            m_GaugeBar.DrawAndAdvance(plane, 402 + 2 * i, i < 50 ? 456 : 447);
        }
    }
    m_BlinkCounter.Inc();
}

void CSceneShooting::DrawLifeIcons(CFastPlane* plane) {
    CPlayerBase* player = m_lpApp->GetPlayer();
    if (!player) return;
    const int n = player->m_nLife;
    for (int i = 0; i < n; ++i) {
        // The phase advances once per icon and not once per draw, so the icons circle faster with
        // more lives: three lives make 12 steps a draw.
        if (m_nLifePhase < 512) {
            m_nLifePhase += 4;
        } else {
            m_nLifePhase = 0;
        }
        // Each icon runs 32 steps, a sixteenth of a turn, ahead of its left neighbour on a circle
        // of radius 8.
        const int a = m_nLifePhase + 32 * i;
        const int c = CosTable[a & 511];
        const int s = CosTable[(a - 128) & 511];
        m_LifeIcon.DrawAndAdvance(plane, 16 + 32 * i + ((c * 8) >> 16), 432 + ((s * 8) >> 16));
    }
}

void CSceneShooting::OnMove(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    if (m_nScroll < 80) m_nScroll += 2;

    if (app->m_nStageEndCount > 0) {
        // Counts down before use, so the steps see one less than the value set. At 0 the stage has
        // been released, and the rest of the move must not run.
        if (--app->m_nStageEndCount == 0) {
            OnStageClear(plane);
            return;
        }
        RunStageEndCount(plane);
    }

    CPlayerBase* player = app->GetPlayer();
    // Zero lives still means a craft in play; only a loss beyond that ends the game.
    if (player && player->m_nLife < 0) {
        OnGameOver(plane);
        return;
    }
    if (app->m_bReturnToTitle) {
        OnReturnToTitle(plane);
        return;
    }
    if (app->m_bDebug && OnDebugInput(plane) != 0) return;

    // Both placements come before MoveObjects, so the player's own move starts from the place set
    // here.
    if (app->m_bEntry) RunEntryFlight();
    if (app->m_bAutoReturn && player) {
        int x, y;
        player->GetPos(&x, &y);
        MoveToward(x, y, m_nHomeX, m_nHomeY, 8);
        player->SetPos(x, y);
    }

    CGameObject::WakeNewObjects();
    CGameObject::UpdateObjectStates();
    CGameObject::MoveObjects();
    // Dead objects go before the timeline and the target list run, so neither meets one that died
    // in this move.
    CManagedObject::DeleteDead();

    RunTimeline(plane);

    if (m_TargetCounter.Get() == 0) ::RefreshTargetList();
    m_TargetCounter.Inc();

    RunTimeBonus();
    RollScore();
}

void CSceneShooting::RunStageEndCount(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    const int c = app->m_nStageEndCount;
    CPlayerBase* player = app->GetPlayer();
    if (player) {
        // Set again on every step, because a sweep leaving the screen clears m_bSpecial and the
        // player counts its invincible time down.
        player->m_bSpecial = 1;
        player->m_bInvincible = 1;
        player->m_nInvincibleTime = 90;
        int x, y;
        player->GetPos(&x, &y);
        // The player glides home from 119 to 90, backs off 2 pixels a step until 60, then speeds
        // away to the right: 3 pixels at 59, 47 at 15, 1125 in all.
        if (c >= 120) {
        } else if (c >= 90) {
            app->m_bAutoReturn = 1;
        } else if (c >= 60) {
            x -= 2;
            app->m_bAutoReturn = 0;
        } else if (c >= 15) {
            x += 62 - c;
        }
        player->SetPos(x, y);
    }
    // Heard only when the time ran out. Stage 0 plays 56, which lies in its own range of 46 to 57.
    if (c == 80 && app->m_nTimeBonus == 0 && app->m_nStage >= 0 && app->m_nStage <= 4) {
        app->m_AudioManager.SoundPlay(56 + 12 * app->m_nStage);
    }
    if (c == 30) app->m_AudioManager.SoundPlay(app->m_nTimeBonus > 0 ? 26 : 27);
}

// Follows a sine arc in 40 moves: from (-64, 64) out to about (96, 184) at phase 128, then
// slightly back. A fall resets the phase to 0 and sets m_bEntry, which starts it again.
void CSceneShooting::RunEntryFlight() {
    CAppMain* app = m_lpApp;
    const int p = app->m_nEntryPhase;
    const int s = CosTable[(p - 128) & 511];
    const int x = ((s * 160) >> 16) - 64;
    const int y = ((s * 120) >> 16) + 64;
    if (CPlayerBase* player = app->GetPlayer()) player->SetPos(x, y);
    app->m_nEntryPhase = p + 4;
    if (app->m_nEntryPhase >= 160) {
        app->m_bEntry = 0;
        // The end of the arc becomes the home that the automatic return steers for. It is left
        // alone while such a return is under way.
        if (!app->m_bAutoReturn) {
            m_nHomeX = x;
            m_nHomeY = y;
        }
    }
}

void CSceneShooting::RunTimeBonus() {
    CAppMain* app = m_lpApp;
    if (app->m_nTimeBonus <= 0 || !app->m_bTimeBonusRun) return;
    app->m_nTimeBonus -= 50;
    // What follows runs once, on the move that uses up the bonus; after that the test at the top
    // returns. From 99999 this takes 2000 moves.
    if (app->m_nTimeBonus > 0) return;

    app->m_nTimeBonus = 0;
    if (CGameObject* boss = app->m_lpBoss) {
        // Frozen, not defeated: it stays on screen but neither moves nor is hit.
        boss->SetObjectState(eState_Sleep);
        boss->SetDirection(0);
    }
    // The first step sees 89, so the glide home is left out and the player backs off at once.
    app->m_nStageEndCount = 90;
    if (CGameObject* caption = app->CreateObject(kTimeOverType)) {
        caption->SetPos(112, 168);
        caption->m_nState = eState_Start;
    }
}

void CSceneShooting::RollScore() {
    CAppMain* app = m_lpApp;
    if (app->m_nAddScore <= 0) return;
    app->m_nScore += 100;
    app->m_nAddScore -= 100;
    // Settles the rest, which may be negative: 50 pending adds 100, leaves -50 and ends at 50 in
    // all. A pending 250 takes two moves.
    if (app->m_nAddScore < 100) {
        app->m_nScore += app->m_nAddScore;
        app->m_nAddScore = 0;
    }
}

// A caller that has already captured the screen and set the mouse guard passes captured as true,
// so neither is done twice.
void CSceneShooting::LeaveScene(CFastPlane* plane, int effect, int nextScene, bool captured) {
    CAppMain* app = m_lpApp;
    if (!captured) {
        app->m_MouseInput.SetGuard(15);
        app->m_ScreenTransition.Capture(plane, 1);
    }
    app->m_ScreenTransition.Start(effect, 16, 0, 256);
    GetSceneSwitcher()->ChangeScene(nextScene);
}

void CSceneShooting::OnStageClear(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    // Carries the lives over to the next stage; after the release the player is gone.
    if (CPlayerBase* player = app->GetPlayer()) app->m_nLife = player->m_nLife;
    ReleaseStageResources();
    app->m_MouseInput.SetGuard(15);
    app->m_ScreenTransition.Capture(plane, 1);
    app->m_nStage += 1;

    int next;
    // Time left over leads to scene 7. Otherwise m_nStage, already raised, decides: 1 to 4 lead to
    // scenes 3 to 6, and 5 means the last stage is done.
    if (app->m_nTimeBonus > 0) {
        next = 7;
    } else if (app->m_nStage == 5 && QualifiesForRanking(*app)) {
        // Goes back to the last stage's number before the ranking scene opens.
        app->m_nStage = 4;
        next = 10;
    } else if (app->m_nStage == 5) {
        next = 0;
    } else {
        next = app->m_nStage + 2;
    }
    LeaveScene(plane, 19, next, true);
}

void CSceneShooting::OnGameOver(CFastPlane* plane) {
    ReleaseStageResources();
    LeaveScene(plane, 19, 8);
}

void CSceneShooting::OnReturnToTitle(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    // Cleared first, so that the request does not end the next stage as well.
    app->m_bReturnToTitle = 0;
    ReleaseStageResources();
    app->m_MouseInput.SetGuard(15);
    app->m_ScreenTransition.Capture(plane, 1);
    // Only now, as the release above needed the old stage number.
    app->m_nStage = 0;
    LeaveScene(plane, 25, 0, true);
}

int CSceneShooting::OnDebugInput(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    bool left = false, right = false;
    app->m_MouseInput.GetPushed(left, right);
    // A start at 120 plays the whole countdown, the glide home included.
    if (left && !app->m_MouseInput.IsGuarded()) app->m_nStageEndCount = 120;
    if (++app->m_nGauge > 100) app->m_nGauge = 100;
    // OnMove carries on after 0; any other result would end its move there.
    return 0;
}
