// The ranking name entry: the new score goes into the saved ranking at its
// place, the player spells a name of up to seven letters with the ranking's
// own letters, and END stores it, saves and returns to the title.
#pragma once
#include <cstdint>
#include <string>

#include "CFastPlane.h"
#include "CMyScene.h"
#include "CSeneRanking.h"
#include "CSpriteChara.h"
#include "CStepCounter.h"

class CAppMain;

class CSeneRankingEntry : public CMyScene {
public:
    ~CSeneRankingEntry() override = default;
    void OnInit() override;
    void OnDraw(CFastPlane* plane) override;
    void OnMove(CFastPlane* plane) override;

    // Letter codes: 0 to 38 the letters, stored as the byte 'A' + code.
    static constexpr int kCodeEnd = 39;
    static constexpr int kCodeBlank = 40;
    static constexpr int kPlaces = 8;       // editable places 0 to 7
    static constexpr int kMaxNameBytes = 7;  // the last place only ever holds END

    // The check value stored with a new row; it leaves the name out, so a
    // renamed row keeps it.
    static int32_t CheckValue(const CAppMain& app);
    // The name a row gets before the player has spelled one.
    static const char* DefaultName(int chara);
    // Where a new score goes: the first row whose score it equals or beats,
    // or -1 when it beats none.
    static int InsertionRow(const CAppMain& app);
    // The stored name for the codes left of the cursor.
    static std::string ComposeName(const signed char* codes, int cursor, int chara);

    CFastPlane m_Background;
    CFastPlane* m_lpFace[CSeneRanking::kFaceCount] = {};
    CSpriteCursor m_ScoreDigit[CSeneRanking::kScorePlaces];
    CSpriteChara m_RankingSprites;
    CSpriteChara m_Digits;
    CSpriteCursor m_Sprite[CSeneRanking::kSpriteCount];
    CStepCounter m_BlinkCount;
    CStepCounter m_RepeatCount;
    int m_nFirstRow = 0;
    int m_nEditRow = 0;  // -1 when the score found no place
    signed char m_acCode[10] = {};
    int m_nCursor = 0;

private:
    void Commit(CFastPlane* plane);
};
