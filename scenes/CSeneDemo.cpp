#include "CSeneDemo.h"

#include "CAppMain.h"
#include "CSeneTitle.h"
#include "DemoSceneSteps.h"
#include "DemoScript.h"
#include "DrawNoise.h"
#include "Platform.h"

namespace {
constexpr int kFadeMs = 3000;
}  // namespace

void CSeneDemo::OnInit() {
    CAppMain* app = m_lpApp;
    app->m_FrameTimer.SetFPS(20);
    DemoSceneSteps::Reset(*this);
    g_lpDrawPlane->SetFillColor(0);
    // The opening leads to the title, whose sounds take a while to decode.
    PrefetchTitleEntry(app);

    std::string file = app->m_nStage == 99 ? kOpeningScript : DemoScriptFile(app->m_nStage);
    int r = OpenScript(file);
    if (r != 0) {
        DebugPrintf("CSeneDemoで、%sの読み込みに失敗しました。:%d", file.c_str(), r);
        return;
    }
    app->m_CursorLayer.Show(true);
    app->m_CursorLayer.HidePointer(true);
    // The first step may have started music; the title's theme must not be
    // cut by a stale track, and the script starts its own in a later step.
    app->m_AudioManager.BGMStop();
    app->m_KeyInput.Suspend();
}

int CSeneDemo::OpenScript(const std::string& file) { return DemoSceneSteps::OpenScript(*this, file); }

void CSeneDemo::StepScript() {
    if (m_bEnded) return;
    if (m_bWaiting) {
        if (timeGetTime() > m_nWaitUntil) m_bWaiting = false;
        return;
    }
    DemoCommand c;
    for (;;) {
        if (!ReadDemoCommand(m_Script, DemoDialect::Opening, c)) {
            m_bEnded = true;
            return;
        }
        // Comments, broken commands and the ending's own keywords are passed over.
        if (DemoSceneSteps::RunCommand(*this, c) == DemoStep::Stop) return;
    }
}

void CSeneDemo::PushTextLine(const std::string& text) {
    RenderDemoText(m_aText[m_nPushIndex], text);
    m_nPushIndex = (m_nPushIndex + 1) % kRingSize;
    if (m_nRingTopY < -kLinePitch) {
        m_nRingTopY += kLinePitch;
        RenderDemoText(m_aText[m_nOldestIndex], "");
        m_nOldestIndex = (m_nOldestIndex + 1) % kRingSize;
    }
}

void CSeneDemo::OnDraw(CFastPlane* plane) {
    CAppMain* app = m_lpApp;

    bool left = false, right = false;
    app->m_MouseInput.GetPushed(left, right);
    if (((left || right) && !app->m_MouseInput.IsGuarded()) || app->m_KeyInput.IsPush(5)) {
        // The same click must not also act in the title.
        app->m_MouseInput.SetGuard(15);
        if (m_nExitCount == 0) m_nExitCount = 1;
    }

    DemoSceneSteps::StepExitFade(*this);

    uint32_t v = 256u * m_FadeWatch.Elapsed() / kFadeMs;
    int level = 256;
    if (m_bFadeIn) {
        if (v > 256) {
            // The script waits for the picture: a finished fade is a step.
            m_bFadeIn = false;
            StepScript();
            return;
        }
        level = static_cast<int>(v);
    } else if (m_bFadeOut) {
        if (v > 256) {
            m_bFadeOut = false;
            m_Background.Release();
            m_bBlack = true;
            StepScript();
            return;
        }
        level = 256 - static_cast<int>(v);
    }

    DrawBackground(level);
    DrawTextLines();

    if (++m_nTick >= kStepFrames) {
        m_nTick = 0;
        StepScript();
    }

    if (m_bEnded) Leave(plane);
}

void CSeneDemo::Leave(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    if (app->m_nStage == 99) {
        app->m_MouseInput.SetGuard(15);
        GetSceneSwitcher()->ChangeScene(0);
        return;
    }
    plane->Clear();
    app->m_MouseInput.SetGuard(15);
    app->m_ScreenTransition.Capture(plane, 1);
    app->m_ScreenTransition.Start(29, 16, 0, 256);
    GetSceneSwitcher()->ChangeScene(app->m_nStage + 2);
}

void CSeneDemo::DrawBackground(int level) {
    CFastPlane* dp = g_lpDrawPlane;
    if (m_bBlack) {
        dp->Clear();
    } else if (level == 256) {
        if (m_Background.HasSurface()) dp->BltOpaque(&m_Background, 0, 0);
    } else if (m_Background.HasSurface()) {
        // Blends over what the plane still holds from the last frame.
        dp->BltBlend(&m_Background, 0, 0, level);
    }

    int shown = StepCutInPhase(m_nCutInPhase);
    if (shown && m_CutIn.HasSurface()) DrawNoise(dp, &m_CutIn, m_nCutInX, m_nCutInY, shown, 0, 255, 0);
}

void CSeneDemo::DrawTextLines() {
    for (int k = 0; k < kRingSize; ++k) {
        CTextPlane& e = m_aText[(m_nOldestIndex + k) % kRingSize];
        int w = 0, h = 0;
        e.GetSize(w, h);
        if (w && h) m_Raster.Draw(g_lpDrawPlane, &e, (640 - w) / 2, m_nRingTopY + kLinePitch * k);
    }
    --m_nRingTopY;
}
