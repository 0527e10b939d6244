// The ending demo: the opening's script language with four more keywords
// (waiting on a voice, a fade ceiling, music fade-in, the next voice), text
// aligned left, and an exit fade at the end of the script. Skipped with OK
// and C held together, or a click; it ends in the ranking name entry when
// the score ranks, else in the title.
#pragma once
#include <cstdint>
#include <string>

#include "CDataFile.h"
#include "CFastPlane.h"
#include "CMyScene.h"
#include "CRasterEffect.h"
#include "CSound.h"
#include "CStopwatch.h"
#include "CTextPlane.h"

struct DemoSceneSteps;

class CSceneEdDemo : public CMyScene {
public:
    static constexpr int kRingSize = 32;
    static constexpr int kLinePitch = 28;
    static constexpr int kRingStartY = 452;
    static constexpr int kStepFrames = 28;
    static constexpr int kTextX = 16;

    ~CSceneEdDemo() override = default;
    void OnInit() override;
    void OnDraw(CFastPlane* plane) override;

    // Loads the script and runs its first step; 0, or the file layer's code.
    virtual int OpenScript(const std::string& file);
    virtual void DrawBackground(int level);
    virtual void DrawTextLines();

    void StepScript();
    void PushTextLine(const std::string& text);

    // For tests and tools.
    bool IsEnded() const { return m_bEnded; }
    int GetExitCounter() const { return m_nExitCount; }
    int GetRingTopY() const { return m_nRingTopY; }
    int GetPushIndex() const { return m_nPushIndex; }
    int GetOldestIndex() const { return m_nOldestIndex; }
    int GetCutInPhase() const { return m_nCutInPhase; }
    bool IsBlack() const { return m_bBlack; }
    bool IsWaiting() const { return m_bWaiting; }
    bool IsWaitingForSound() const { return m_bSoundWait; }
    int GetCurrentSound() const { return m_nCurrentSound; }
    int GetFadeMax() const { return m_nFadeMax; }
    CTextPlane& GetRingEntry(int i) { return m_aText[i & (kRingSize - 1)]; }

private:
    friend struct DemoSceneSteps;

    void Leave(CFastPlane* plane);

    bool m_bEnded = false;
    bool m_bFadeIn = false;
    bool m_bFadeOut = false;
    CStopwatch m_FadeWatch;
    bool m_bBlack = true;
    CDataFile m_Script;
    CSound m_Music;
    bool m_bWaiting = false;
    uint32_t m_nWaitUntil = 0;
    int m_nCurrentSound = 0;
    bool m_bSoundWait = false;
    int m_nFadeMax = 256;
    CFastPlane m_Background;
    CTextPlane m_aText[kRingSize];
    int m_nRingTopY = 0;
    int m_nPushIndex = 0;
    int m_nOldestIndex = 0;
    CRasterEffect m_Raster;
    int m_nTick = 0;
    CFastPlane m_CutIn;
    int m_nCutInPhase = 0;
    int m_nCutInX = 0, m_nCutInY = 0;
    int m_nExitCount = 0;
};
