/*
 * Receives the window's menu commands through a hook on the thread's application and carries them
 * out, reaching the game through g_app, which the constructor sets. A screen mode command goes to
 * ChangeScreenMode, which offers the draw device a list of modes and then has UpdateScreenModeMenu
 * move the check mark to match the result.
 */
#include "CMyMenu.h"

#include "Backend.h"
#include "CAppMain.h"
#include "CDialog.h"
#include "MenuDialogs.h"
#include "NetRankingDlg.h"
#include "Platform.h"
#include "resource.h"

CAppMain* g_app = nullptr;
kit::CursorShape g_hHandCursor = kit::CursorShape::Arrow;

namespace {
// The second button, No, is the default, so a stray Enter does not end or leave a game.
const int kConfirmFlags = kit::kMbYesNo | kit::kMbDefaultButton2 | kit::kMbTopMost;
}

CMyMenu::CMyMenu(CAppMain* app) {
    // Only the address may be used here: CAppMain builds this menu in its own initializer list,
    // before later members such as m_SaveData exist.
    g_app = app;
    g_hHandCursor = kit::FindCursorResource(IDC_HAND);
    m_lpApplication = CAppManager::GetThreadApp();
    if (m_lpApplication) m_lpApplication->AddWindowHook(this);
}

CMyMenu::~CMyMenu() {
    // The application outlives this object and would otherwise be left with a pointer to a hook
    // that is gone.
    if (m_lpApplication) m_lpApplication->RemoveWindowHook(this);
}

int CMyMenu::OnMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != kWmCommand) return 0;
    switch (static_cast<int>(wParam & 0xFFFF)) {
        case kExit:
            if (ShowMessageBox("終了確認", "Tolvernquistを終了しますか？", kConfirmFlags) == kit::kIdYes) {
                if (m_lpApplication) m_lpApplication->RequestStop();
            }
            break;
        case kReturnToTitle:
            if (ShowMessageBox("終了確認", "タイトル画面に戻りますか？", kConfirmFlags) == kit::kIdYes) {
                g_app->RequestReturnToTitle();
            }
            break;
        case kWindow: ChangeScreenMode(0); break;
        case kMode8: ChangeScreenMode(8); break;
        case kFullScreen: ChangeScreenMode(16); break;
        case kMode24: ChangeScreenMode(24); break;
        case kMode32: ChangeScreenMode(32); break;
        case kVersion:
            kit::DialogBoxParam(IDD_VERSION, &VersionDlgProc);
            break;
        case kNetRanking:
            // The dialog is shown over the window, never over a full screen.
            if (g_app->m_FastDraw.IsFullScreen()) ChangeScreenMode(0);
            kit::DialogBoxParam(IDD_NETRANKING, &NetRankingDlgProc);
            break;
        case kSystemOption: {
            kit::DialogBoxParam(IDD_SYSTEMOPTION, &SystemOptionDlgProc);
            const int order = g_app->m_SaveData.m_nMP3Order;
            // Applied as soon as the dialog closes; a value other than 0 or 1 leaves the current
            // decoder order in place.
            if (order == 0 || order == 1) kit::SetMp3DecoderOrder(order);
            break;
        }
        default: break;
    }
    return 0;
}

// A full-screen list starts at the requested depth, goes on through deeper ones and ends with the
// window as the fallback: 24 gives 24, 32, window. A depth without a case of its own, 8 among
// them, takes the longest list, from 8 up.
void CMyMenu::ChangeScreenMode(int bpp) {
    CFastDraw& draw = g_app->m_FastDraw;
    draw.BeginChangeDisplay();
    switch (bpp) {
        case 0:
            draw.TestDisplayMode(640, 480, false, 0);
            break;
        case 16:
            draw.TestDisplayMode(640, 480, true, 16);
            draw.TestDisplayMode(640, 480, true, 24);
            draw.TestDisplayMode(640, 480, true, 32);
            draw.TestDisplayMode(640, 480, false, 0);
            break;
        case 24:
            draw.TestDisplayMode(640, 480, true, 24);
            draw.TestDisplayMode(640, 480, true, 32);
            draw.TestDisplayMode(640, 480, false, 0);
            break;
        case 32:
            draw.TestDisplayMode(640, 480, true, 32);
            draw.TestDisplayMode(640, 480, false, 0);
            break;
        default:
            draw.TestDisplayMode(640, 480, true, 8);
            draw.TestDisplayMode(640, 480, true, 16);
            draw.TestDisplayMode(640, 480, true, 24);
            draw.TestDisplayMode(640, 480, true, 32);
            draw.TestDisplayMode(640, 480, false, 0);
            break;
    }
    draw.EndChangeDisplay();
    // The outcome is read back from the device, since the mode asked for may not be the one
    // reached.
    UpdateScreenModeMenu(draw.IsFullScreen() ? draw.GetScreenBpp() : 0);
}

void CMyMenu::UpdateScreenModeMenu(int mode) {
    // Full screen asked for but refused leaves the game in a window: the mark
    // shows where it really is.
    if (mode != 0 && g_app && !g_app->m_FastDraw.IsFullScreen()) mode = 0;
    switch (mode) {
        case 0: m_nChecked = kWindow; break;
        case 8: m_nChecked = kMode8; break;
        case 16: m_nChecked = kFullScreen; break;
        case 24: m_nChecked = kMode24; break;
        case 32: m_nChecked = kMode32; break;
        default: m_nChecked = 0; break;
    }
    // m_nChecked is already set by now, so GetCheckedItem answers even without a backend.
    if (!kit::HasBackend()) return;
    // Setting all five items also takes the mark off the previous one.
    for (int item : {kWindow, kMode8, kFullScreen, kMode24, kMode32}) {
        kit::GetBackend().SetMenuItemChecked(item, item == m_nChecked);
    }
}
