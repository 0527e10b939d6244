// The tally after a cleared stage: the score so far, the lives, the bonus
// items and the time bonus count up row by row into a total that becomes the
// new score; then the next stage, the ending, the ranking entry or the title.
#pragma once
#include "CFastPlane.h"
#include "CMyScene.h"
#include "CSpriteChara.h"

class CSceneResult : public CMyScene {
public:
    ~CSceneResult() override;

    void OnDraw(CFastPlane* plane) override;
    void OnMove(CFastPlane* plane) override;
    void OnInit() override;

    // Rows: 0 the score so far, 1 lives, 2 bonus items, 3 the time bonus.
    enum { kRows = 4 };

    CFastPlane m_Background;
    CSpriteChara m_Digits;  // sprite d shows the digit d
    CSpriteCursor m_CountDigit[kRows][2];
    CSpriteCursor m_ValueDigit[kRows][8];
    CSpriteCursor m_TotalDigit[10];
    int m_anCount[kRows] = {};  // beside rows 1 and 2 only
    int m_anValue[kRows] = {};  // points counted into each row so far
    int m_nTotal = 0;           // formed at frame 240
    int m_nFrame = 0;           // 0 to 300; a skip moves it on to the next row

private:
    void Skip();
    void Leave(CFastPlane* plane);
    // Draws number right-aligned with its units digit at (unitsX, y), one
    // cursor a digit from the units leftward, without leading zeros.
    static void DrawNumber(CFastPlane* plane, CSpriteCursor* digits, int width, int number, int unitsX, int y);
};
