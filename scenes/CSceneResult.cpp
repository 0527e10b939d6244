/*
 * Counts four kinds of points into rows and turns their sum into the new score. OnMove does the
 * counting by frame number, Skip jumps to the next row's start, and OnDraw shows what has been
 * reached. The score and the time bonus are moved out of the application object while they count,
 * so m_nScore there is incomplete until OnMove writes the total back and calls Leave.
 */
#include "CSceneResult.h"

#include <algorithm>

#include "CAppMain.h"
#include "CSceneBase.h"
#include "CSceneShooting.h"
#include "QualifiesForRanking.h"

namespace {
enum { kButtonOk = 5, kButtonCancel = 6 };

// Frames at which each row starts counting; the total at 240, the end at 300.
constexpr int kLivesFrame = 60;
constexpr int kItemsFrame = 120;
constexpr int kTimeFrame = 180;
constexpr int kTotalFrame = 240;
constexpr int kEndFrame = 300;

constexpr int kScoreStep = 10000;
constexpr int kLifePoints = 10000;
constexpr int kItemPoints = 5000;
constexpr int kTimeStep = 1000;

// Moves up to step points (all of them when step is 0) from pool into row.
void Drain(int& pool, int& row, int step = 0) {
    // A pool of 25000 with a step of 10000 gives 10000, 10000 and 5000, then 0, so points are
    // moved and never lost or doubled.
    const int take = (step > 0 && pool > step) ? step : pool;
    row += take;
    pool -= take;
}
}  // namespace

CSceneResult::~CSceneResult() = default;

void CSceneResult::OnInit() {
    CAppMain* app = m_lpApp;
    // A missing picture leaves the screen black behind the digits.
    m_Background.Load("data/images/result.bmp", 1);
    m_Digits.Load("data/images/scorebonus_sprites.ini");
    // The tally lasts long enough to decode the next stage's pictures and voices.
    if (app->m_nStage < 5) PrefetchStageEntry(app);

    // Needs m_Digits loaded already, as each cursor takes its table from there.
    auto setUp = [this](CSpriteCursor& c) {
        c.SetTable(m_Digits.GetTable());
        c.Select(0);
    };
    for (int r = 0; r < kRows; ++r) {
        for (CSpriteCursor& c : m_CountDigit[r]) setUp(c);
        for (CSpriteCursor& c : m_ValueDigit[r]) setUp(c);
        m_anCount[r] = 0;
        m_anValue[r] = 0;
    }
    for (CSpriteCursor& c : m_TotalDigit) setUp(c);
    m_nTotal = 0;
    m_nFrame = 0;

    app->m_FastDraw.GetDrawPlane()->SetFillColor(0);
    app->m_CursorLayer.Show(true);
    app->m_CursorLayer.HidePointer(true);
    app->m_AudioManager.BGMPlay(3);
    app->m_KeyInput.Suspend();
}

// Completes the current stretch and sets the frame to exactly the start of the next, never past
// it. OnMove can therefore still meet frame 240, where the total is formed. From 240 on a skip
// does nothing.
void CSceneResult::Skip() {
    CAppMain* app = m_lpApp;
    if (m_nFrame < kLivesFrame) {
        m_nFrame = kLivesFrame;
        Drain(app->m_nScore, m_anValue[0]);
    } else if (m_nFrame < kItemsFrame) {
        m_nFrame = kItemsFrame;
        m_anCount[1] = app->m_nLife;
        m_anValue[1] = app->m_nLife * kLifePoints;
    } else if (m_nFrame < kTimeFrame) {
        m_nFrame = kTimeFrame;
        m_anCount[2] = app->m_nBonusItem;
        m_anValue[2] = app->m_nBonusItem * kItemPoints;
    } else if (m_nFrame < kTotalFrame) {
        m_nFrame = kTotalFrame;
        Drain(app->m_nTimeBonus, m_anValue[3]);
    }
}

void CSceneResult::OnMove(CFastPlane* plane) {
    CAppMain* app = m_lpApp;

    // The guard the stage left is not consulted: a click skips from the first frame.
    bool left = false, right = false;
    app->m_MouseInput.GetPushed(left, right);
    if (left || right || app->m_KeyInput.IsPush(kButtonOk) || app->m_KeyInput.IsPush(kButtonCancel)) Skip();

    // Not tied to a frame: the score starts draining at once and goes on beside the other rows if
    // it is large.
    Drain(app->m_nScore, m_anValue[0], kScoreStep);

    // One life and one item a frame. A row never counts past its final value,
    // so a skip or a long count cannot show more than the total holds.
    const int lifeValue = app->m_nLife * kLifePoints;
    const int itemValue = app->m_nBonusItem * kItemPoints;
    if (m_nFrame >= kLivesFrame) {
        m_anCount[1] = app->m_nLife;
        // With 3 lives, frames 60, 61 and 62 add 10000 each. After a skip the row already holds
        // its final value, and the last test stops a further addition.
        if (app->m_nLife >= 1 && m_nFrame < app->m_nLife + kLivesFrame && m_anValue[1] < lifeValue)
            m_anValue[1] += kLifePoints;
    }
    if (m_nFrame >= kItemsFrame) {
        m_anCount[2] = app->m_nBonusItem;
        if (app->m_nBonusItem >= 1 && m_nFrame < app->m_nBonusItem + kItemsFrame && m_anValue[2] < itemValue)
            m_anValue[2] += kItemPoints;
    }
    if (m_nFrame >= kTimeFrame) Drain(app->m_nTimeBonus, m_anValue[3], kTimeStep);

    // Whatever the steps did not reach is added here. A time bonus of 75000 has lost 61000 by now,
    // at 1000 a frame from frame 180, and the other 14000 follow in one go.
    if (m_nFrame == kTotalFrame) {
        Drain(app->m_nScore, m_anValue[0]);
        Drain(app->m_nTimeBonus, m_anValue[3]);
        m_anValue[1] = lifeValue;
        m_anValue[2] = itemValue;
        m_nTotal = m_anValue[0] + m_anValue[1] + m_anValue[2] + m_anValue[3];
    }

    if (++m_nFrame < kEndFrame) return;
    // Must come before Leave, whose ranking test looks at the application object and would
    // otherwise find the drained score.
    app->m_nScore = m_nTotal;
    Leave(plane);
}

void CSceneResult::Leave(CFastPlane* plane) {
    CAppMain* app = m_lpApp;
    app->m_MouseInput.SetGuard(15);
    app->m_ScreenTransition.Capture(plane, 1);
    // Below stage 5 the next scene is the stage number plus 2, so stage 2 leads to scene 4. From
    // stage 5 on, the count of defeated bosses decides between scene 11 and the ranking test.
    if (app->m_nStage < 5) {
        app->m_ScreenTransition.Start(25, 16, 0, 256);
        GetSceneSwitcher()->ChangeScene(app->m_nStage + 2);
    } else if (app->m_nBossDefeated >= 5) {
        app->m_AudioManager.BGMFadeOut(800);
        app->m_ScreenTransition.Start(54, 16, 0, 256);
        GetSceneSwitcher()->ChangeScene(11);
    } else {
        app->m_ScreenTransition.Start(19, 16, 0, 256);
        GetSceneSwitcher()->ChangeScene(QualifiesForRanking(*app) ? 10 : 0);
    }
}

void CSceneResult::OnDraw(CFastPlane* plane) {
    m_lpApp->m_FastDraw.SetBrightness(256);
    plane->Clear();
    if (m_Background.HasSurface()) plane->BltOpaque(&m_Background, 0, 0);

    // One more row every 60 frames: none at frame 59, one at 60, and four from 240 on, where the
    // limit holds.
    const int shown = std::min(m_nFrame / 60, static_cast<int>(kRows));
    for (int r = 0; r < shown; ++r) {
        const int y = 120 + 80 * r;
        DrawNumber(plane, m_ValueDigit[r], 8, m_anValue[r], 552, y);
    }
    if (shown > 1) DrawNumber(plane, m_CountDigit[1], 2, m_anCount[1], 456, 160);
    if (shown > 2) DrawNumber(plane, m_CountDigit[2], 2, m_anCount[2], 448, 240);
    if (m_nFrame >= kTotalFrame) DrawNumber(plane, m_TotalDigit, 10, m_nTotal, 528, 432);
}

void CSceneResult::DrawNumber(CFastPlane* plane, CSpriteCursor* digits, int width, int number, int unitsX, int y) {
    long long rest = number;
    for (int k = 0; k < width; ++k) {
        // The units are drawn even for 0. For 305 the loop draws 5, 0 and 3, each 24 further left,
        // and stops when nothing is left. Digits beyond width are not drawn, and the array must
        // hold at least width cursors.
        if (k > 0 && rest == 0) break;
        digits[k].Select(static_cast<int>(rest % 10));
        digits[k].DrawAndAdvance(plane, unitsX - 24 * k, y);
        rest /= 10;
    }
}
