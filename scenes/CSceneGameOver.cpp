/*
 * Shows a still picture with music, speaks two timed voices and waits for a button. OnInit loads
 * the picture and zeroes the frame counter; OnMove counts the frames, starts the voices and
 * changes the scene, while OnDraw only paints.
 */
#include "CSceneGameOver.h"

#include "CAppMain.h"
#include "CSceneBase.h"
#include "Platform.h"
#include "QualifiesForRanking.h"

namespace {
const char* const kPictureFile = "data/images/gameover.bmp";
enum { kButtonOk = 5, kButtonCancel = 6 };
constexpr int kStageVoiceFrame = 64;
constexpr int kSecondVoiceFrame = 196;
}  // namespace

CSceneGameOver::~CSceneGameOver() = default;

void CSceneGameOver::OnInit() {
    CAppMain* app = m_lpApp;
    int rc = m_Picture.Load(kPictureFile, 1);
    // A failed load is only logged; OnDraw then finds no surface and skips the picture.
    if (rc != 0) DebugPrintf("CSceneGameOver%sの読み込みに失敗しました。:%d", kPictureFile, rc);
    m_nFrame = 0;
    app->m_FastDraw.GetDrawPlane()->SetFillColor(0);
    app->m_AudioManager.BGMPlay(2);
    m_bLeave = false;
    // Frame rate and pointer stay as the stage left them.
    app->m_KeyInput.Suspend();
}

void CSceneGameOver::OnDraw(CFastPlane* plane) {
    if (m_Picture.HasSurface()) plane->BltOpaque(&m_Picture, 0, 0);
}

void CSceneGameOver::OnMove(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    if (app->m_KeyInput.IsPush(kButtonOk) || app->m_KeyInput.IsPush(kButtonCancel)) m_bLeave = true;

    // The stage's own line first, then the common one.
    if (m_nFrame == kStageVoiceFrame && app->m_nStage >= 0 && app->m_nStage <= 4)
        app->m_AudioManager.SoundPlay(57 + 12 * app->m_nStage);
    if (m_nFrame == kSecondVoiceFrame) app->m_AudioManager.SoundPlay(24);

    if (m_bLeave) {
        app->m_AudioManager.SEPlayRestart(1);
        app->m_FastDraw.SetBrightness(256);
        app->m_MouseInput.SetGuard(15);
        app->m_ScreenTransition.Capture(plane, 1);
        app->m_ScreenTransition.Start(19, 16, 0, 256);
        GetSceneSwitcher()->ChangeScene(QualifiesForRanking(*app) ? 10 : 0);
        return;
    }
    // Counted after the tests, so each voice frame is met once and its sound starts once.
    ++m_nFrame;
}
