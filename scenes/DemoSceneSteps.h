// The steps the opening and ending demo scenes run alike: the starting state,
// opening the script, the commands both dialects know, and the exit fade. The two scenes declare their state
// under the same member names, so the steps are written once as templates
// over the scene class (a friend of it); what differs stays in each scene.
#pragma once
#include <cstdint>
#include <string>

#include "CAppMain.h"
#include "DemoScript.h"
#include "Platform.h"

// What a shared command left the script to do.
enum class DemoStep {
    Next,       // go on to the next line
    Stop,       // the step ends here (a wait or a text line)
    NotShared,  // a command the scene runs itself
};

struct DemoSceneSteps {
    // The state a demo starts from: a black screen, an empty text ring, no
    // fade, cut-in, wait or exit under way.
    template <class S>
    static void Reset(S& s) {
        s.m_bEnded = false;
        s.m_bFadeIn = false;
        s.m_bFadeOut = false;
        s.m_bBlack = true;
        FillDemoRaster(s.m_Raster);
        s.m_nRingTopY = S::kRingStartY;
        s.m_nPushIndex = 0;
        s.m_nOldestIndex = 0;
        s.m_nTick = 0;
        s.m_nCutInPhase = 0;
        s.m_nExitCount = 0;
        s.m_nCurrentSound = 0;
        s.m_bWaiting = false;
    }

    // Loads the script and runs its first step; 0, or the file layer's code.
    template <class S>
    static int OpenScript(S& s, const std::string& file) {
        int r = s.m_Script.LoadFile(file);
        if (r != 0) return r;
        s.m_bEnded = false;
        s.StepScript();
        return 0;
    }

    template <class S>
    static DemoStep RunCommand(S& s, const DemoCommand& c) {
        CAudioManager& audio = s.m_lpApp->m_AudioManager;
        switch (c.op) {
        case DemoOp::Black:
            s.m_Background.Release();
            s.m_bBlack = true;
            return DemoStep::Next;
        case DemoOp::BgmFadeOut:
            audio.BGMFadeOut(800);
            return DemoStep::Next;
        case DemoOp::BgmReset:
            audio.BGMStop();
            audio.BGMVolumeReset();
            return DemoStep::Next;
        case DemoOp::Bgm:
            audio.BGMPlay(c.value[0]);
            return DemoStep::Next;
        case DemoOp::Bg:
            s.m_Background.Load(c.file, 1);
            s.m_bBlack = false;
            return DemoStep::Next;
        case DemoOp::Music:
            s.m_Music.Load(c.file, audio.GetBGMLoader()->GetReaderFactory());
            s.m_Music.SetLoop(true);
            s.m_Music.Play();
            return DemoStep::Next;
        case DemoOp::SetFillColor:
            g_lpDrawPlane->SetFillColor((c.value[0] & 255) + (c.value[1] & 255) * 256 + (c.value[2] & 255) * 65536);
            return DemoStep::Next;
        case DemoOp::Se:
            audio.SEPlay(c.value[0]);
            audio.SEFlush();
            return DemoStep::Next;
        case DemoOp::Sound:
            s.m_nCurrentSound = c.value[0];
            audio.SoundPlay(s.m_nCurrentSound);
            return DemoStep::Next;
        case DemoOp::FadeIn:
            s.m_bFadeIn = true;
            s.m_bFadeOut = false;
            s.m_FadeWatch.Reset();
            return DemoStep::Next;
        case DemoOp::FadeOut:
            s.m_bFadeIn = false;
            s.m_bFadeOut = true;
            s.m_FadeWatch.Reset();
            return DemoStep::Next;
        case DemoOp::CutIn:
            s.m_CutIn.Load(c.file, 1);
            s.m_nCutInX = c.value[0];
            s.m_nCutInY = c.value[1];
            s.m_nCutInPhase = 16;
            return DemoStep::Next;
        case DemoOp::CutOut:
            s.m_nCutInPhase = 272;
            return DemoStep::Next;
        case DemoOp::Wait:
            // A negative wait would wrap the deadline far into the future.
            s.m_bWaiting = true;
            s.m_nWaitUntil = timeGetTime() + static_cast<uint32_t>(c.value[0] < 0 ? 0 : c.value[0]);
            return DemoStep::Stop;
        case DemoOp::Text:
            s.PushTextLine(c.text);
            return DemoStep::Stop;
        default:
            return DemoStep::NotShared;
        }
    }

    // Once skipped, the picture dims over nine frames; at the tenth the scene
    // has ended and lets go of its music, voice and pictures.
    template <class S>
    static void StepExitFade(S& s) {
        if (s.m_nExitCount < 1 || s.m_nExitCount > 9) return;
        CAppMain* app = s.m_lpApp;
        ++s.m_nExitCount;
        app->m_FastDraw.SetBrightness(256 - s.m_nExitCount * 256 / 10);
        if (s.m_nExitCount == 10) {
            s.m_bEnded = true;
            app->m_FastDraw.SetBrightness(256);
            if (app->m_nBGMMode != 1) app->m_AudioManager.BGMStop();
            app->m_AudioManager.SoundStop(s.m_nCurrentSound);
            s.m_Background.Release();
            s.m_CutIn.Release();
            s.m_bBlack = true;
        }
    }
};
