/*
 * Plays a scripted ending in which text rises over a fading background. OnInit resets the state
 * and opens the script; after that OnDraw drives everything: it reads the input, works out the
 * fade, paints background and text, and calls StepScript once every kStepFrames frames. StepScript
 * runs commands until one has to wait, and PushTextLine feeds the ring of rows that DrawTextLines
 * scrolls. Leave picks the next scene once m_bEnded is set.
 */
#include "CSceneEdDemo.h"

#include "CAppMain.h"
#include "CErrorLog.h"
#include "DemoSceneSteps.h"
#include "DemoScript.h"
#include "DrawNoise.h"
#include "Platform.h"
#include "QualifiesForRanking.h"

namespace {
// A fade takes this long whatever its ceiling, because the ceiling is scaled by the elapsed time.
constexpr int kFadeMs = 3000;
}  // namespace

void CSceneEdDemo::OnInit() {
    CAppMain* app = m_lpApp;
    app->m_FrameTimer.SetFPS(15);
    DemoSceneSteps::Reset(*this);
    // These are set before OpenScript because opening also runs the first step, which may already
    // change them.
    m_bSoundWait = false;
    m_nFadeMax = 256;
    app->m_FastDraw.SetBrightness(256);
    g_lpDrawPlane->SetFillColor(0);

    if (OpenScript(DemoScriptFile(app->m_nChara)) != 0)
        CErrorLog::Printf("CSceneEdDemo::OnInitでエンディングの読み込みに失敗(%d)", app->m_nChara);
    app->m_CursorLayer.Show(true);
    app->m_CursorLayer.HidePointer(true);
    app->m_KeyInput.Suspend();
}

int CSceneEdDemo::OpenScript(const std::string& file) { return DemoSceneSteps::OpenScript(*this, file); }

void CSceneEdDemo::StepScript() {
    if (m_bEnded) return;
    if (m_bWaiting) {
        // The step that finds the time over only clears the flag; commands go on at the following
        // step.
        if (timeGetTime() > m_nWaitUntil) m_bWaiting = false;
        return;
    }
    CAudioManager& audio = m_lpApp->m_AudioManager;
    DemoCommand c;
    for (;;) {
        // Tested inside the loop so that a SoundWait command takes hold at once, before another
        // command is read.
        if (m_bSoundWait) {
            if (audio.IsSoundPlaying(m_nCurrentSound)) {
                // The text keeps rising with blank rows while the voice runs.
                PushTextLine("");
                return;
            }
            m_bSoundWait = false;
        }
        if (!ReadDemoCommand(m_Script, DemoDialect::Ending, c)) {
            // The end of the script starts the same exit counter as a skip does. A counter already
            // running is left alone, so it cannot start over.
            if (m_nExitCount == 0) m_nExitCount = 1;
            return;
        }
        const DemoStep step = DemoSceneSteps::RunCommand(*this, c);
        if (step == DemoStep::Stop) return;
        if (step == DemoStep::Next) continue;
        switch (c.op) {
        case DemoOp::BgmFadeIn:
            audio.BGMFadeIn(800);
            break;
        case DemoOp::SoundWait:
            m_bSoundWait = true;
            break;
        case DemoOp::SoundNext:
            // Counts up before playing, so a later SoundWait tests the voice started here.
            ++m_nCurrentSound;
            audio.SoundPlay(m_nCurrentSound);
            break;
        case DemoOp::FadeLevel:
            // The level is a blend of the background, so it lives in 0..256.
            m_nFadeMax = c.value[0] < 0 ? 0 : c.value[0] > 256 ? 256 : c.value[0];
            break;
        default:  // comments and broken commands
            break;
        }
    }
}

void CSceneEdDemo::PushTextLine(const std::string& text) {
    RenderDemoText(m_aText[m_nPushIndex], text);
    m_nPushIndex = (m_nPushIndex + 1) % kRingSize;
    // A row is retired only when it is wholly above the screen. At a top of -28 the top returns to
    // 0 while the oldest index moves on one, so the row that was drawn at -28 + 28 = 0 stays at 0
    // and nothing jumps.
    if (m_nRingTopY <= -kLinePitch) {
        m_nRingTopY += kLinePitch;
        RenderDemoText(m_aText[m_nOldestIndex], "");
        m_nOldestIndex = (m_nOldestIndex + 1) % kRingSize;
    }
}

void CSceneEdDemo::OnDraw(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    if (m_bEnded) {
        Leave(plane);
        return;
    }

    bool left = false, right = false;
    app->m_MouseInput.GetPushed(left, right);
    // OK alone is what ended the last stage; the ending wants two buttons.
    if (((left || right) && !app->m_MouseInput.IsGuarded()) ||
        (app->m_KeyInput.IsPress(5) && app->m_KeyInput.IsPress(7))) {
        app->m_MouseInput.SetGuard(15);
        if (m_nExitCount == 0) m_nExitCount = 1;
    }

    DemoSceneSteps::StepExitFade(*this);

    const uint32_t top = static_cast<uint32_t>(m_nFadeMax);
    // With a ceiling of 128, 1500 ms give 128 * 1500 / 3000 = 64: a fade-in shows 64 and a
    // fade-out 128 - 64, also 64.
    uint32_t v = top * m_FadeWatch.Elapsed() / kFadeMs;
    int level = m_nFadeMax;
    if (m_bFadeIn) {
        if (v > top) {
            m_bFadeIn = false;
        } else {
            level = static_cast<int>(v);
        }
    } else if (m_bFadeOut) {
        if (v > top) {
            m_bFadeOut = false;
            // Released only after the fade-out has run its course, since the blend needs the
            // picture until then; m_bBlack makes DrawBackground clear the plane from here on.
            m_Background.Release();
            m_bBlack = true;
            level = 0;
        } else {
            level = m_nFadeMax - static_cast<int>(v);
        }
    }

    DrawBackground(level);
    DrawTextLines();

    if (++m_nTick >= kStepFrames) {
        m_nTick = 0;
        StepScript();
    }

    // Asked again because the frame's own work may have ended the scene since the test at the top.
    if (m_bEnded) Leave(plane);
}

void CSceneEdDemo::Leave(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    app->m_MouseInput.SetGuard(15);
    if (QualifiesForRanking(*app)) {
        app->m_ScreenTransition.Capture(plane, 1);
        app->m_ScreenTransition.Start(19, 16, 0, 256);
        GetSceneSwitcher()->ChangeScene(10);
    } else {
        GetSceneSwitcher()->ChangeScene(0);
    }
}

void CSceneEdDemo::DrawBackground(int level) {
    CFastPlane* dp = g_lpDrawPlane;
    if (m_bBlack) {
        dp->Clear();
    } else if (level == 256) {
        if (m_Background.HasSurface()) dp->BltOpaque(&m_Background, 0, 0);
    } else if (m_Background.HasSurface()) {
        // Clearing first makes the picture blend with the fill colour and not with the last frame,
        // so the level alone decides the brightness.
        dp->Clear();
        dp->BltBlend(&m_Background, 0, 0, level);
    }

    int shown = StepCutInPhase(m_nCutInPhase);
    if (shown && m_CutIn.HasSurface()) DrawNoise(dp, &m_CutIn, m_nCutInX, m_nCutInY, shown, 0, 255, 0);
}

void CSceneEdDemo::DrawTextLines() {
    for (int k = 0; k < kRingSize; ++k) {
        CTextPlane& e = m_aText[(m_nOldestIndex + k) % kRingSize];
        int w = 0, h = 0;
        e.GetSize(w, h);
        if (w && h) m_Raster.Draw(g_lpDrawPlane, &e, kTextX, m_nRingTopY + kLinePitch * k);
    }
    // One pixel a frame: in the 28 frames between two script steps the text rises by 28, exactly
    // one row.
    --m_nRingTopY;
}
