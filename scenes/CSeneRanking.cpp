/*
 * Scrolls through the saved ranking and draws the part in view. OnInit loads the pictures and
 * resets the counters, OnMove changes m_nFirstRow from the keys, and OnDraw turns that number into
 * rows and arrows. The loaders and DrawRow are static and work on the objects passed to them, so
 * the name entry scene draws its rows through them with its own cursors. The loaders must run
 * before DrawRow, since they point the cursors at their sprite tables.
 */
#include "CSeneRanking.h"

#include <algorithm>

#include "CAppMain.h"
#include "DrawSprite.h"
#include "Platform.h"

namespace {
// Virtual buttons (CMyKeyInput).
constexpr int kButtonUp = 1;
constexpr int kButtonDown = 2;
constexpr int kButtonLeft = 3;
constexpr int kButtonRight = 4;
constexpr int kButtonOk = 5;
constexpr int kButtonCancel = 6;

// The held keys scroll so that the last page (rows 5 to 9) is the lowest they
// reach; the page keys may go past it.
constexpr int kLastPage = 5;
}  // namespace

// Each column is a separate array, so the shortest one sets the count: with seven names and ten of
// everything else the result is 7, and an index below it fits every column.
int CSeneRanking::RankingRows(const CAppMain* app) {
    const CSaveData& s = app->m_SaveData;
    size_t n = std::min({s.m_anVersion.size(), s.m_anChara.size(), s.m_anStyle.size(), s.m_anScore.size(),
                         s.m_aszName.size(), s.m_anLevel.size(), s.m_anStage.size(), s.m_anCrc.size()});
    return static_cast<int>(std::min<size_t>(n, CSaveData::kRankingRows));
}

// Cursor i is set to sprite i, so sprite numbers serve directly as indices and spriteCursors needs
// kSpriteCount entries. A background that fails to load is only reported; OnDraw checks for its
// surface.
void CSeneRanking::LoadBackgroundAndSprites(CFastPlane& background, CSpriteChara& rankingSprites,
                                            CSpriteCursor* spriteCursors) {
    int r = background.Load(kBackgroundFile, 1);
    if (r != 0) DebugPrintf("CSeneRankingで、%sの読み込みに失敗しました。:%d", kBackgroundFile, r);

    rankingSprites.Load(kSpriteFile);
    for (int i = 0; i < kSpriteCount; ++i) {
        spriteCursors[i].SetTable(rankingSprites.GetTable());
        spriteCursors[i].Select(i);
    }
}

// The faces are borrowed from the application's plane list, not loaded here. Each score place gets
// its own cursor, so one number can show different digits side by side.
void CSeneRanking::LoadFacesAndDigits(CAppMain* app, CFastPlane** faces, CSpriteChara& digits,
                                      CSpriteCursor* digitCursors) {
    for (int i = 0; i < kFaceCount; ++i) faces[i] = app->m_PlaneList.Get(i);

    digits.Load(kDigitFile);
    for (int i = 0; i < kScorePlaces; ++i) {
        digitCursors[i].SetTable(digits.GetTable());
        digitCursors[i].Select(0);
    }
}

void CSeneRanking::DrawRow(CFastPlane* plane, const CAppMain* app, int row, int y, CSpriteCursor* spriteCursors,
                           CFastPlane* const* faces, CSpriteCursor* digitCursors, const signed char* codes) {
    const CSaveData& s = app->m_SaveData;
    spriteCursors[kSpriteRank + row].DrawAndAdvance(plane, 16, y + 24);

    // A stage of 5, reached by clearing the last one, is clamped to face 4.
    CFastPlane* face = faces[FaceIndex(s.m_anStage[row])];
    if (face && face->HasSurface()) plane->BltKeyed(face, 88, y);

    if (codes) {
        for (int p = 0; p < 8; ++p) {
            int c = codes[p];
            // Code 39, the END picture, is drawn. Code 40 is the entry's blank and must stay out,
            // because sprite 40 is the first rank picture.
            if (c >= 0 && c < kSpriteEnd + 1) spriteCursors[c].DrawAndAdvance(plane, 176 + 32 * p, y + 16);
        }
    } else {
        const std::string& name = s.m_aszName[row];
        size_t shown = std::min<size_t>(name.size(), 8);
        for (size_t i = 0; i < shown; ++i) {
            // Only the ranking's own letters have a picture; Shift-JIS lead
            // and trail bytes are negative as signed bytes and stay blank.
            int c = static_cast<signed char>(name[i]) - 'A';
            if (c >= 0 && c < kLetterCount) spriteCursors[c].DrawAndAdvance(plane, 176 + 32 * static_cast<int>(i), y + 16);
        }
    }

    // Units first, leftward; leading zeros stay blank and a zero score shows "0".
    int score = s.m_anScore[row];
    int place = 0;
    // A score of 4070 draws 0 at x 600, 7 at 576, 0 at 552 and 4 at 528. The place limit keeps the
    // index inside digitCursors.
    do {
        CSpriteCursor& digit = digitCursors[place];
        digit.Select(static_cast<int>(score % 10));
        digit.DrawAndAdvance(plane, 600 - 24 * place, y + 20);
        score /= 10;
        ++place;
    } while (score != 0 && place < kScorePlaces);
}

void CSeneRanking::OnInit() {
    CAppMain* app = m_lpApp;
    app->m_FrameTimer.SetFPS(30);
    LoadBackgroundAndSprites(m_Background, m_RankingSprites, m_Sprite);
    LoadFacesAndDigits(app, m_lpFace, m_Digits, m_ScoreDigit);

    // OnMove scrolls only while this counter is 0, so starting it there lets the first held key
    // act at once.
    m_RepeatCount.Set(0, 10, 1);
    m_RepeatCount.SetValue(0);
    m_BlinkCount.Set(0, 255, 32, true);
    m_BlinkCount.SetValue(0);
    m_nFirstRow = 0;

    app->m_CursorLayer.Show(true);
    app->m_CursorLayer.HidePointer(false);
    app->m_AudioManager.BGMPlay(0);
    app->m_KeyInput.Suspend();
}

void CSeneRanking::OnDraw(CFastPlane* plane) {
    if (m_Background.HasSurface()) plane->BltOpaque(&m_Background, 0, 0);

    const int rows = RankingRows(m_lpApp);
    for (int r = 0; r < kRowsShown; ++r) {
        int row = m_nFirstRow + r;
        // A page key can move the first row from 4 to 9; then only the top place has a row and the
        // other four stay empty.
        if (row >= rows) continue;
        DrawRow(plane, m_lpApp, row, RowTop(r), m_Sprite, m_lpFace, m_ScoreDigit, nullptr);
    }

    if (m_nFirstRow > 0) {
        DrawSpriteBlend(&m_Sprite[kSpriteUp], 608, 82, m_BlinkCount.Get(), nullptr);
        m_Sprite[kSpriteUp].Advance();
    }
    // The arrow is hidden from row 5 on, where the held down key stops working too.
    if (m_nFirstRow < kLastPage) {
        DrawSpriteBlend(&m_Sprite[kSpriteDown], 608, 440, m_BlinkCount.Get(), nullptr);
        m_Sprite[kSpriteDown].Advance();
    }
    m_BlinkCount.Inc();
}

void CSeneRanking::OnMove(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    CMyKeyInput& keys = app->m_KeyInput;

    // After a scroll the counter runs on whether or not the key is still held, and up and down are
    // ignored until it is back at 0.
    if (m_RepeatCount.Get() == 0) {
        if (keys.IsPress(kButtonUp) && m_nFirstRow > 0) {
            --m_nFirstRow;
            m_RepeatCount.Inc();
        }
        if (keys.IsPress(kButtonDown) && m_nFirstRow < kLastPage) {
            ++m_nFirstRow;
            m_RepeatCount.Inc();
        }
    } else {
        m_RepeatCount.Inc();
    }

    // The limits keep the first row between 0 and 9: left needs at least 5 before taking 5 away,
    // and right works from 4 at most.
    if (keys.IsPush(kButtonLeft) && m_nFirstRow >= kLastPage) m_nFirstRow -= 5;
    if (keys.IsPush(kButtonRight) && m_nFirstRow < kLastPage) m_nFirstRow += 5;

    if (keys.IsPush(kButtonOk) || keys.IsPush(kButtonCancel)) {
        // The title ignores a right click while the guard is up, so a click made here does not
        // start its quit countdown.
        app->m_MouseInput.SetGuard(15);
        app->m_ScreenTransition.Capture(plane, 1);
        app->m_ScreenTransition.Start(19, 16, 0, 256);
        GetSceneSwitcher()->LeaveScene();
    }
}
