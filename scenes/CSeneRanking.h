// The ranking view: five of the ten saved rows at a time, each with its rank,
// the face of the stage reached, the name in the ranking's own letters and
// the score. Entered from the title; leaving re-creates the title.
#pragma once
#include "CFastPlane.h"
#include "CMyScene.h"
#include "CSpriteChara.h"
#include "CStepCounter.h"

class CAppMain;

class CSeneRanking : public CMyScene {
public:
    ~CSeneRanking() override = default;
    void OnInit() override;
    void OnDraw(CFastPlane* plane) override;
    void OnMove(CFastPlane* plane) override;

    // Ranking sprites by number.
    static constexpr int kLetterCount = 39;  // 0 to 38: the byte 'A' + code
    static constexpr int kSpriteEnd = 39;
    static constexpr int kSpriteRank = 40;   // 40 + row
    static constexpr int kSpriteUp = 50;
    static constexpr int kSpriteDown = 51;
    static constexpr int kSpriteCount = 52;
    static constexpr int kFaceCount = 5;
    static constexpr int kScorePlaces = 10;
    static constexpr int kRowsShown = 5;

    static constexpr const char* kBackgroundFile = "data/images/ranking_bg.bmp";
    static constexpr const char* kSpriteFile = "data/images/ranking_sprites.ini";
    static constexpr const char* kDigitFile = "data/images/scorebonus_sprites.ini";

    // The top of the r-th row on screen (0 to 4).
    static int RowTop(int r) { return 96 + 72 * r; }
    // Rows the saved ranking holds (ten, as the save file's loader insists).
    static int RankingRows(const CAppMain* app);
    // The face a row shows for its stage column.
    static int FaceIndex(int stage) { return stage < 0 ? 0 : stage > 4 ? 4 : stage; }

    // The pictures both ranking scenes share, loaded and with the cursors
    // pointed at them; a failed background load goes to the debug window.
    static void LoadBackgroundAndSprites(CFastPlane& background, CSpriteChara& rankingSprites,
                                         CSpriteCursor* spriteCursors);
    static void LoadFacesAndDigits(CAppMain* app, CFastPlane** faces, CSpriteChara& digits,
                                   CSpriteCursor* digitCursors);
    // Draws ranking row `row` with its top at y. With `codes` (8 letter codes)
    // the name places show those codes instead of the stored name.
    static void DrawRow(CFastPlane* plane, const CAppMain* app, int row, int y, CSpriteCursor* spriteCursors,
                        CFastPlane* const* faces, CSpriteCursor* digitCursors, const signed char* codes);

    CFastPlane m_Background;
    CFastPlane* m_lpFace[kFaceCount] = {};
    CSpriteCursor m_ScoreDigit[kScorePlaces];
    CSpriteChara m_RankingSprites;
    CSpriteChara m_Digits;
    CSpriteCursor m_Sprite[kSpriteCount];
    CStepCounter m_RepeatCount;
    CStepCounter m_BlinkCount;
    int m_nFirstRow = 0;
};
