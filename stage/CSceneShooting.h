// The stage scene every stage derives from: the player's flight, the object
// passes, the head-up display and the ways a stage ends. A stage class only
// adds its timeline.
#pragma once
#include "CFastPlane.h"
#include "CMyScene.h"
#include "CSpriteChara.h"
#include "CStepCounter.h"
#include "CTextPlane.h"

class CFastPlane;

class CSceneShooting : public CMyScene {
public:
    ~CSceneShooting() override = default;

    void OnDraw(CFastPlane* plane) override;
    void OnMove(CFastPlane* plane) override;
    void OnInit() override;
    void OnResume(int nScene) override {}

    virtual void LoadStageResources();
    virtual void ReleaseStageResources();
    virtual void OnStageInit() {}
    virtual void RunTimeline(CFastPlane* plane) {}
    virtual void OnStageClear(CFastPlane* plane);
    virtual void OnGameOver(CFastPlane* plane);
    virtual void OnReturnToTitle(CFastPlane* plane);
    virtual int OnDebugInput(CFastPlane* plane);

    // Moves each coordinate by exactly step toward its target while it lies
    // further than step away; a coordinate within step stays where it is.
    static void MoveToward(int& x, int& y, int targetX, int targetY, int step);

protected:
    void DrawHud(CFastPlane* plane);
    void DrawLifeIcons(CFastPlane* plane);
    void RunStageEndCount(CFastPlane* plane);
    void RunEntryFlight();
    void RunTimeBonus();
    void RollScore();
    // Mouse guard, capture of the outgoing picture, the transition and the request.
    void LeaveScene(CFastPlane* plane, int effect, int nextScene, bool captured = false);

public:
    CSpriteCursor m_HudFrame;
    CSpriteCursor m_ScoreDigit[10];
    CSpriteCursor m_TimeDigit[8];
    CSpriteCursor m_GaugeFrame;
    CSpriteCursor m_GaugeBar;
    CSpriteCursor m_PipFrame;
    CSpriteCursor m_Pip;
    CSpriteCursor m_LifeIcon;
    int m_nLifePhase = 0;
    CStepCounter m_BlinkCounter;
    int m_nBossSlideX = 0;
    int m_nBossSlideY = 0;
    int m_nHomeX = 0;
    int m_nHomeY = 0;
    CStepCounter m_TargetCounter;
    CFastPlane m_Background;
    int m_nScroll = 0;
    int m_nCarrierTimer = 0;
    int m_nFrame = 0;
    CTextPlane m_TimeLabel;
};

// Starts decoding, on the kit's own thread, the pictures that entering the
// stage app->m_nStage will load and that are not loaded yet, for the scene
// before it to call while it still runs: the entry then only takes them over.
void PrefetchStageEntry(CAppMain* app);
