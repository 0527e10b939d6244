// Runs the scene switcher once a frame and, between two scenes, draws the
// captured old picture with the new scene's picture revealed over it.
//
// Effects (Start's first argument): 19 a diagonal wipe from the top left,
// 25 horizontal blinds closing downward, 29 an iris opening from the centre,
// 54 and any other number a cross-fade.
#pragma once
#include <memory>

#include "CFastPlane.h"

class CSceneSwitcher;

class CScreenTransition {
public:
    static constexpr int kSlots = 4;

    void SetSceneSwitcher(CSceneSwitcher* switcher) { m_lpSwitcher = switcher; }
    CSceneSwitcher* GetSceneSwitcher() const { return m_lpSwitcher; }
    // Copies plane into snapshot slot (0 to kSlots - 1).
    void Capture(CFastPlane* plane, int slot);
    // Starts a transition from phase `from` to `to` (0 to 256) in steps of `step` a frame.
    void Start(int effect, int step, int from, int to);
    bool IsRunning() const { return m_bRunning; }
    int GetPhase() const { return m_nPhase; }
    // The frame; nonzero when a scene asked to quit.
    int DrawTransition(CFastPlane* plane);

    // Draws `to` over `from`'s copy in dst at phase 0 to 256 (exposed for tests).
    static void DrawEffect(CFastPlane* dst, CFastPlane* to, int effect, int phase);

private:
    CSceneSwitcher* m_lpSwitcher = nullptr;
    std::unique_ptr<CFastPlane> m_Slots[kSlots];
    std::unique_ptr<CFastPlane> m_Target;
    bool m_bRunning = false;
    bool m_bStarted = false;  // Start was called during the current scene frame
    int m_nEffect = 0, m_nStep = 16, m_nPhase = 0, m_nTo = 256;
};
