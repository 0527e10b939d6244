/*
 * Runs a dialog whose OK command uploads the ranking and whose link label opens the results page.
 * Initialising it makes an underlined copy of the label's font and puts LinkStaticProc in place of
 * the label's procedure; from then on the label's paint and cursor messages are answered here and
 * the others go to the procedure kept at that time. The font and that procedure are file-wide
 * variables, so they serve one open dialog at a time.
 */
#include "NetRankingDlg.h"

#include <memory>
#include <string>

#include "CAppMain.h"
#include "CApplication.h"
#include "Platform.h"
#include "RankingServer.h"
#include "ShellOpen.h"
#include "resource.h"

namespace {
std::unique_ptr<kit::FontDesc> g_lpLinkFont;
kit::ControlProc g_lpOldLinkProc = nullptr;

constexpr uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}
// The button face colour the link's background matches.
constexpr uint32_t kButtonFace = Rgb(240, 240, 240);
}  // namespace

intptr_t LinkStaticProc(kit::Control* control, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case kWmPaint: {
            auto* pc = reinterpret_cast<kit::PaintContext*>(lParam);
            // At most 99 bytes are drawn; a longer address is cut on screen only, since a click
            // takes the full one from GetRankingServer.
            std::string text = control->text.substr(0, 99);
            if (g_lpLinkFont) pc->font = *g_lpLinkFont;
            pc->color = Rgb(0, 0, 255);
            pc->bkColor = kButtonFace;
            pc->opaque = true;
            pc->TextOut(0, 0, text);
            return 0;
        }
        case kWmSetCursor:
            control->cursor = g_hHandCursor;
            return 0;
        default:
            // The zero covers messages that arrive before an old procedure has been stored.
            return g_lpOldLinkProc ? g_lpOldLinkProc(control, message, wParam, lParam) : 0;
    }
}

intptr_t NetRankingDlgProc(kit::CDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
        case kWmInitDialog: {
            dialog->SetItemText(IDC_RANKING_LINK, GetRankingServer().resultsUrl);
            kit::FontDesc font = dialog->GetItemFont(IDC_RANKING_LINK);
            font.underline = true;
            g_lpLinkFont = std::make_unique<kit::FontDesc>(font);
            dialog->SetItemFont(IDC_RANKING_LINK, *g_lpLinkFont);
            g_lpOldLinkProc = dialog->SetItemProc(IDC_RANKING_LINK, &LinkStaticProc);
            return 0;
        }
        case kWmCommand: {
            // The low 16 bits carry the control's id, the high 16 the notification code.
            const int id = static_cast<int>(wParam & 0xFFFF);
            const int code = static_cast<int>((wParam >> 16) & 0xFFFF);
            if (id == kit::kIdOk) {
                // The dialog stays open: the user sees the outcome and may
                // upload again or close.
                g_app->PostRanking();
                return 1;
            }
            if (id == kit::kIdCancel) {
                dialog->EndDialog(kit::kIdCancel);
                return 1;
            }
            if (id == IDC_RANKING_LINK) {
                // Where the desktop cannot open it the user is told, with the
                // address to open by hand.
                const std::string& url = GetRankingServer().resultsUrl;
                // The code is tested first, so other notifications from the label open nothing and
                // raise no message.
                if (code == kStnClicked && !kit::ShellOpenUrl(url)) {
                    ShowMessageBox("ネットランキング", "ブラウザでページを開けませんでした。\n" + url);
                }
                return 1;
            }
            return 0;
        }
        case kWmClose:
            // Closing takes the same path as Cancel, so EndDialog is called in one place.
            dialog->PostMessage(kWmCommand, kit::kIdCancel, 0);
            return 1;
        case kWmDestroy:
            g_lpLinkFont.reset();
            return 1;
        default:
            return 0;
    }
}
