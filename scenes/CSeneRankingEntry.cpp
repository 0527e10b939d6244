#include "CSeneRankingEntry.h"

#include "CAppMain.h"
#include "DrawSprite.h"

namespace {
constexpr int kButtonUp = 1;
constexpr int kButtonDown = 2;
constexpr int kButtonLeft = 3;
constexpr int kButtonRight = 4;
constexpr int kButtonOk = 5;
constexpr int kButtonCancel = 6;

// The key repeat starts slow and gets one frame faster with every change.
constexpr int kRepeatStart = 10;
// The cursor box shows for 8 frames of every 10.
constexpr int kBlinkShown = 8;

// Every character the game has; character 0 is the only one.
const char* const kDefaultNames[] = {"SOTIKA"};
}  // namespace

int32_t CSeneRankingEntry::CheckValue(const CAppMain& app) {
    // m_nStage reaches 5 once the last stage is cleared; anything outside the
    // table adds nothing rather than reading past it.
    constexpr int kStageValues = static_cast<int>(sizeof(app.m_anStageValue) / sizeof(app.m_anStageValue[0]));
    uint32_t sum = 0;
    if (app.m_nStage >= 0 && app.m_nStage < kStageValues) sum += static_cast<uint32_t>(app.m_anStageValue[app.m_nStage]);
    // The sum wraps like the signed 32-bit sum it stands for.
    sum += static_cast<uint32_t>(app.m_nStyle);
    sum += static_cast<uint32_t>(app.m_nChara);
    sum += static_cast<uint32_t>(app.m_nScore);
    sum += static_cast<uint32_t>(app.m_nLevel);
    sum += static_cast<uint32_t>(app.m_nStage);
    return static_cast<int32_t>(sum);
}

const char* CSeneRankingEntry::DefaultName(int chara) {
    constexpr int n = static_cast<int>(sizeof(kDefaultNames) / sizeof(kDefaultNames[0]));
    return kDefaultNames[chara >= 0 && chara < n ? chara : 0];
}

int CSeneRankingEntry::InsertionRow(const CAppMain& app) {
    const int rows = CSeneRanking::RankingRows(&app);
    for (int j = 0; j < rows; ++j) {
        if (app.m_SaveData.m_anScore[j] <= app.m_nScore) return j;
    }
    return -1;
}

std::string CSeneRankingEntry::ComposeName(const signed char* codes, int cursor, int chara) {
    if (cursor <= 0) return DefaultName(chara);
    if (cursor > kMaxNameBytes) cursor = kMaxNameBytes;
    std::string name;
    bool allBlank = true;
    for (int p = 0; p < cursor; ++p) {
        if (codes[p] != kCodeBlank) allBlank = false;
        // A blank becomes 'i' and an END left of the cursor 'h': both lie
        // beyond the letters and so show as gaps in the ranking.
        name.push_back(static_cast<char>('A' + codes[p]));
    }
    return allBlank ? std::string(DefaultName(chara)) : name;
}

void CSeneRankingEntry::OnInit() {
    CAppMain* app = m_lpApp;
    CSaveData& s = app->m_SaveData;
    app->m_FrameTimer.SetFPS(30);

    CSeneRanking::LoadBackgroundAndSprites(m_Background, m_RankingSprites, m_Sprite);

    // The new row pushes the rows below it down in place and the lowest one
    // drops out, so every column keeps its ten rows.
    const int j = InsertionRow(*app);
    if (j >= 0) {
        const int last = CSeneRanking::RankingRows(app) - 1;
        for (int i = last; i > j; --i) {
            s.m_anVersion[i] = s.m_anVersion[i - 1];
            s.m_anChara[i] = s.m_anChara[i - 1];
            s.m_anStyle[i] = s.m_anStyle[i - 1];
            s.m_anScore[i] = s.m_anScore[i - 1];
            s.m_aszName[i] = s.m_aszName[i - 1];
            s.m_anLevel[i] = s.m_anLevel[i - 1];
            s.m_anStage[i] = s.m_anStage[i - 1];
            s.m_anCrc[i] = s.m_anCrc[i - 1];
        }
        s.m_anVersion[j] = 0;
        s.m_anChara[j] = app->m_nChara;
        s.m_anStyle[j] = app->m_nStyle;
        s.m_anScore[j] = app->m_nScore;
        s.m_aszName[j] = DefaultName(app->m_nChara);
        s.m_anLevel[j] = app->m_nLevel;
        s.m_anStage[j] = app->m_nStage;
        s.m_anCrc[j] = CheckValue(*app);
    }
    m_nEditRow = j;

    CSeneRanking::LoadFacesAndDigits(app, m_lpFace, m_Digits, m_ScoreDigit);

    for (signed char& c : m_acCode) c = kCodeBlank;
    m_nCursor = 0;

    m_BlinkCount.Set(0, 10, 1);
    m_BlinkCount.SetValue(0);
    m_RepeatCount.Set(0, kRepeatStart, 1);
    m_RepeatCount.SetValue(0);

    m_nFirstRow = j >= 5 ? 5 : 0;

    app->m_CursorLayer.Show(true);
    app->m_CursorLayer.HidePointer(false);
    if (app->m_nBGMMode != 1) app->m_AudioManager.BGMStop();
    app->m_AudioManager.BGMVolumeReset();
    app->m_AudioManager.BGMPlay(0);
    app->m_KeyInput.Suspend();
}

void CSeneRankingEntry::OnDraw(CFastPlane* plane) {
    if (m_Background.HasSurface()) plane->BltOpaque(&m_Background, 0, 0);

    const int rows = CSeneRanking::RankingRows(m_lpApp);
    for (int r = 0; r < CSeneRanking::kRowsShown; ++r) {
        const int row = m_nFirstRow + r;
        if (row >= rows) continue;
        const int y = CSeneRanking::RowTop(r);
        if (row != m_nEditRow) {
            CSeneRanking::DrawRow(plane, m_lpApp, row, y, m_Sprite, m_lpFace, m_ScoreDigit, nullptr);
            continue;
        }
        CSeneRanking::DrawRow(plane, m_lpApp, row, y, m_Sprite, m_lpFace, m_ScoreDigit, m_acCode);
        FillRectEdge(plane, 32, y + 70, 600, 4, 0xFF8080);
        if (m_BlinkCount.Get() < kBlinkShown) DrawRectFrame(plane, 176 + 32 * m_nCursor, y + 16, 32, 48, 0x80FF80);
    }
    m_BlinkCount.Inc();
}

void CSeneRankingEntry::OnMove(CFastPlane* plane) {
    CMyKeyInput& keys = m_lpApp->m_KeyInput;
    signed char& code = m_acCode[m_nCursor];

    // Each change while a key is held comes one frame sooner than the last;
    // each idle turn of the counter slows the repeat down again.
    if (m_RepeatCount.Get() == 0) {
        const int end = m_RepeatCount.GetEnd();
        if (keys.IsPress(kButtonUp)) {
            m_RepeatCount.Inc();
            code = code - 1 < 0 ? kCodeBlank : code - 1;
            if (end != 0) m_RepeatCount.SetEnd(end - 1);
        } else if (keys.IsPress(kButtonDown)) {
            m_RepeatCount.Inc();
            code = code + 1 > kCodeBlank ? 0 : code + 1;
            if (end != 0) m_RepeatCount.SetEnd(end - 1);
        } else if (end != kRepeatStart) {
            m_RepeatCount.SetEnd(end + 1);
        }
    } else {
        m_RepeatCount.Inc();
    }

    if (keys.IsPush(kButtonLeft) && m_nCursor > 0) --m_nCursor;
    if (keys.IsPush(kButtonRight) && m_nCursor < kPlaces - 1) ++m_nCursor;

    if (keys.IsPush(kButtonOk)) {
        if (m_acCode[m_nCursor] == kCodeEnd) {
            Commit(plane);
            return;
        }
        if (m_nCursor < kPlaces - 1) {
            ++m_nCursor;
            if (m_nCursor == kPlaces - 1) m_acCode[kPlaces - 1] = kCodeEnd;
        }
    }

    if (keys.IsPush(kButtonCancel)) {
        m_acCode[m_nCursor] = kCodeBlank;
        if (m_nCursor > 0) --m_nCursor;
    }
}

void CSeneRankingEntry::Commit(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    if (m_nEditRow >= 0) app->m_SaveData.m_aszName[m_nEditRow] = ComposeName(m_acCode, m_nCursor, app->m_nChara);
    app->Save();

    app->m_ScreenTransition.Capture(plane, 1);
    app->m_ScreenTransition.Start(19, 16, 0, 256);
    GetSceneSwitcher()->ChangeScene(0);
}
