// The application object: owns every long-lived service for the whole run and
// carries the play state that scenes and stage objects share.
#pragma once
#include "CAudioManager.h"
#include "CCursorLayer.h"
#include "CDemoData.h"
#include "CFastDraw.h"
#include "CFrameTimer.h"
#include "CMainObjectBase.h"
#include "CMouseInput.h"
#include "CMtRandom.h"
#include "CMyKeyInput.h"
#include "CMyMenu.h"
#include "CPlaneList.h"
#include "CSaveData.h"
#include "CScreenTransition.h"
#include "CSpriteCharaList.h"

class CApplication;
class CGameObject;
class CPlayerBase;
class CMyObjectFactory;

class CAppMain : public CMainObjectBase {
public:
    CAppMain();
    ~CAppMain() override;
    void MainLoop() override;

    CGameObject* CreateObject(int type);
    void SetPlayer(CPlayerBase* player) { m_lpPlayer = player; }
    CPlayerBase* GetPlayer() const { return m_lpPlayer; }
    void SetLifeMeter(CGameObject* meter) { m_lpLifeMeter = meter; }
    CGameObject* GetLifeMeter() const { return m_lpLifeMeter; }
    void RequestReturnToTitle() { m_bReturnToTitle = 1; }
    void Save();
    // Sends the ranking's top three rows to the ranking server and shows the
    // outcome; 0 when the server took them.
    int PostRanking();

    CPlaneList* GetPlaneList() { return &m_PlaneList; }
    CSpriteCharaList* GetSpriteCharaList() { return &m_SpriteCharaList; }
    CAudioManager* GetAudioManager() { return &m_AudioManager; }
    CCursorLayer* GetCursorLayer() { return &m_CursorLayer; }
    CScreenTransition* GetScreenTransition() { return &m_ScreenTransition; }

    CApplication* m_lpApplication = nullptr;
    CFastDraw m_FastDraw;
    CPlaneList m_PlaneList;
    CSpriteCharaList m_SpriteCharaList;
    CAudioManager m_AudioManager;
    CMyKeyInput m_KeyInput;
    CMouseInput m_MouseInput;
    CCursorLayer m_CursorLayer;
    CFrameTimer m_FrameTimer;
    CScreenTransition m_ScreenTransition;
    CMyObjectFactory* m_lpObjectFactory = nullptr;
    CMyMenu m_Menu;
    CSaveData m_SaveData;
    CDemoData m_DemoData;

    // Settings (fixed by the constructor).
    unsigned char m_bDebug = 0;
    // Play state.
    int m_nLevel = 0;
    int m_nBGMMode = 0;
    unsigned char m_bSoundEnable = 0;
    int m_nExplosionSEOff = 0;
    int m_nKeyConfig = 0;
    int m_nBGMVolume = 0;
    int m_nSoundVolume = 0;
    int m_nCombo = 0;
    int m_nComboTime = 0;
    int m_nPipCount = 0;
    int m_nStage = 0;
    int m_nScore = 0;
    int m_nAddScore = 0;
    int m_nTimeBonus = 0;
    int m_nLife = 0;
    int m_nShotPower = 0;
    int m_nGauge = 0;
    int m_nChara = 0;
    int m_nStyle = 0;
    int m_nBossDefeated = 0;
    int m_nBonusItem = 0;
    unsigned char m_bWhiteFill = 0;
    unsigned char m_bMosaic = 0;
    CPlayerBase* m_lpPlayer = nullptr;
    CGameObject* m_lpBoss = nullptr;
    CGameObject* m_lpLifeMeter = nullptr;
    int m_nEntryPhase = 0;
    unsigned char m_bEntry = 0;
    unsigned char m_bAutoReturn = 0;
    int m_nStageEndCount = 0;
    unsigned char m_bTimeBonusRun = 0;
    CMtRandom m_Random;
    unsigned char m_bReturnToTitle = 0;
    unsigned char m_bReplay = 0;
    unsigned char m_bBGMStream = 0;
    int m_anStageValue[12] = {};
};

// The drawing plane of the draw device, set by the main loop; the sprite
// drawing back-end draws through it.
extern CFastPlane* g_lpDrawPlane;
