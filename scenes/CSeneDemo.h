// The opening demo: a script of pictures, fades, cut-ins, music and lines of
// text that scroll up through a per-row fade and wave. Skipped with OK or a
// click; it always ends in the title.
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

class CSeneDemo : public CMyScene {
public:
    static constexpr int kRingSize = 32;
    static constexpr int kLinePitch = 28;
    static constexpr int kRingStartY = 452;
    static constexpr int kStepFrames = 28;

    ~CSeneDemo() override = default;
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
    int GetCurrentSound() const { return m_nCurrentSound; }
    CTextPlane& GetRingEntry(int i) { return m_aText[i & (kRingSize - 1)]; }
    const CRasterEffect& GetRaster() const { return m_Raster; }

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
    int m_nCurrentSound = 0;
    bool m_bWaiting = false;
    uint32_t m_nWaitUntil = 0;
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
