// Game over: one picture, the game-over music and two voices, then on OK or
// cancel the ranking name entry when the score is good enough, else the title.
#pragma once
#include "CFastPlane.h"
#include "CMyScene.h"

class CSceneGameOver : public CMyScene {
public:
    ~CSceneGameOver() override;

    void OnDraw(CFastPlane* plane) override;
    void OnMove(CFastPlane* plane) override;
    void OnInit() override;

    CFastPlane m_Picture;
    int m_nFrame = 0;       // frames since the scene opened
    bool m_bLeave = false;  // OK or cancel pressed in this frame
};
