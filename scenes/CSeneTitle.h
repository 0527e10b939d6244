// The title: the title picture with the start and quit items. Every time it
// opens it sets the play state up for a new game; it starts stage 1, ends the
// program, or opens the ranking view on the cancel button.
#pragma once
#include "CFastPlane.h"
#include "CMyScene.h"
#include "CSpriteChara.h"

class CSeneTitle : public CMyScene {
public:
    ~CSeneTitle() override;

    void OnDraw(CFastPlane* plane) override;
    void OnMove(CFastPlane* plane) override;
    void OnInit() override;

    CFastPlane m_Background;
    // Sprite 0 start, 1 quit, 2 start highlighted, 3 quit highlighted.
    CSpriteChara m_MenuSprites;
    CSpriteCursor m_ItemCursor[4];
    int m_nQuitCount = 0;   // frames until the program ends; 0 = not running
    int m_nStartCount = 0;  // frames until stage 1 starts; 0 = not running
};

// Starts decoding, on the kit's own threads, what entering the title loads
// and is not loaded yet, for the opening to call while it plays.
void PrefetchTitleEntry(CAppMain* app);
