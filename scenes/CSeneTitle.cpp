#include "CSeneTitle.h"

#include "CAppMain.h"
#include "CSceneBase.h"
#include "CSceneShooting.h"
#include "Platform.h"

namespace {
const char* const kBackgroundFile = "data/images/title/title_bg.bmp";
const char* const kMenuSpritesFile = "data/images/title/sprites.ini";
// The voices and calls of the title and the stages, loaded once by the title.
constexpr int kFirstSound = 14;
constexpr int kLastSound = 45;

// The item shown highlighted, 0 start, 1 quit: shared by every title of the
// run and never reset, so a title made again offers the item chosen last.
int s_nHighlighted = 0;

enum { kButtonUp = 1, kButtonDown = 2, kButtonOk = 5, kButtonCancel = 6 };
}  // namespace

void PrefetchTitleEntry(CAppMain* app) {
    if (app->m_bSoundEnable)
        for (int n = kFirstSound; n <= kLastSound; ++n) app->m_AudioManager.GetSoundList()->Prefetch(n);
    CFastPlane::Prefetch(kBackgroundFile, 1);
    CSpriteChara::Prefetch(kMenuSpritesFile);
}

CSeneTitle::~CSeneTitle() = default;

void CSeneTitle::OnInit() {
    CAppMain* app = m_lpApp;
    app->m_FrameTimer.SetFPS(30);
    for (int n = kFirstSound; n <= kLastSound; ++n) app->m_AudioManager.SoundLoad(n);

    // A new game.
    app->m_nLevel = 2;
    app->m_nLife = 3;
    app->m_nShotPower = 0;
    app->m_nGauge = 50;
    app->m_nChara = 0;
    app->m_nStyle = 0;
    for (int& v : app->m_anStageValue) v = 0;
    app->m_nStage = 0;
    app->m_nScore = 0;
    app->m_nTimeBonus = 0;
    app->m_nAddScore = 0;
    app->m_nBossDefeated = 0;
    app->m_nBonusItem = 0;

    m_nQuitCount = 0;
    m_nStartCount = 0;

    // A file that fails leaves the title running without it.
    int rc = m_Background.Load(kBackgroundFile, 1);
    if (rc != 0) DebugPrintf("CSeneTitleで、%sの読み込みに失敗しました。:%d", kBackgroundFile, rc);
    rc = m_MenuSprites.Load(kMenuSpritesFile);
    if (rc != 0) DebugPrintf("CSeneTitleで、%sの読み込みに失敗しました。:%d", kMenuSpritesFile, rc);
    for (int i = 0; i < 4; ++i) {
        m_ItemCursor[i].SetTable(m_MenuSprites.GetTable());
        m_ItemCursor[i].Select(i);
    }

    app->m_CursorLayer.Show(true);
    app->m_CursorLayer.HidePointer(true);

    if (app->m_nBGMMode != 1) app->m_AudioManager.BGMStop();
    app->m_AudioManager.BGMVolumeReset();
    app->m_AudioManager.BGMPlay(0);
    const uint32_t voice = app->m_Random.Next() % 3u;
    app->m_AudioManager.SoundPlay(14 + static_cast<int>(voice));

    app->m_KeyInput.Suspend();
}

void CSeneTitle::OnDraw(CFastPlane* plane) {
    if (m_Background.HasSurface()) plane->BltOpaque(&m_Background, 0, 0);
    for (int i = 0; i < 2; ++i) {
        CSpriteCursor& cursor = m_ItemCursor[i == s_nHighlighted ? i + 2 : i];
        cursor.DrawAndAdvance(plane, 100, 300 + 68 * i);
    }
}

void CSeneTitle::OnMove(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    bool left = false, right = false;
    app->m_MouseInput.GetPushed(left, right);

    // The start countdown is looked at first, so a quit begun in the same
    // frame as the start never wins.
    if (m_nStartCount > 0 && --m_nStartCount == 0) {
        app->m_nStage = 0;
        app->m_ScreenTransition.Capture(plane, 1);
        app->m_ScreenTransition.Start(19, 16, 0, 256);
        GetSceneSwitcher()->ChangeScene(app->m_nStage + 2);
        return;
    }
    if (m_nQuitCount > 0 && --m_nQuitCount == 0) {
        GetSceneSwitcher()->QuitScenes();
        return;
    }
    if (m_nStartCount > 0 || m_nQuitCount > 0) return;

    // The click that skipped the scene before is still guarded and must not quit.
    if (right && !app->m_MouseInput.IsGuarded()) m_nQuitCount = 30;

    CMyKeyInput& keys = app->m_KeyInput;
    if (keys.IsPush(kButtonUp) && s_nHighlighted > 0) {
        --s_nHighlighted;
        app->m_AudioManager.SEPlayRestart(0);
    }
    if (keys.IsPush(kButtonDown) && s_nHighlighted < 1) {
        ++s_nHighlighted;
        app->m_AudioManager.SEPlayRestart(0);
    }
    if (keys.IsPush(kButtonOk)) {
        if (s_nHighlighted == 0) {
            m_nStartCount = 30;
            // The countdown gives the first stage's pictures and voices time to decode.
            PrefetchStageEntry(app);
            app->m_AudioManager.SoundPlay(28);
        } else {
            m_nQuitCount = 60;
            app->m_AudioManager.SoundPlay(30);
        }
        return;
    }
    if (keys.IsPush(kButtonCancel)) {
        app->m_ScreenTransition.Capture(plane, 1);
        app->m_ScreenTransition.Start(19, 16, 0, 256);
        GetSceneSwitcher()->EnterScene(9);
    }
}
