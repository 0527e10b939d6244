// The menu, the dialog templates and the cursor of the game, as the kit's
// resource data (positions and sizes in dialog units).
#include "resource.h"

#include "CResource.h"

namespace {
using kit::ControlKind;
using kit::ControlTemplate;
using kit::DialogTemplate;

// Builds the menu and three dialogs in code and hands them to the kit together with the hand
// cursor. Each builder fills a template and returns it by value, with Ctl making the single
// controls, and RegisterGameResources passes the results on. The ids come from resource.h, so a
// control and the code that looks it up must use the same constant.
const char kDialogFont[] = "ＭＳ Ｐゴシック";

// Sets only these seven fields. Anything else, such as sorted or notify, is assigned by the caller
// before the control is pushed into the dialog.
ControlTemplate Ctl(int id, ControlKind kind, const char* text, int x, int y, int w, int h) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    return c;
}

kit::MenuTemplate MainMenu() {
    kit::MenuTemplate m;
    m.name = "IDR_MENU";
    m.items.push_back({"終了", ID_MENU_EXIT, {}});
    m.items.push_back({"タイトルに戻る", ID_MENU_TITLE, {}});
    // The parent entry has id 0 because it only opens the submenu; the commands belong to its two
    // children.
    m.items.push_back({"画面モード", 0, {{"ウィンドウ", ID_MENU_WINDOW, {}}, {"フルスクリーン", ID_MENU_FULLSCREEN, {}}}});
    m.items.push_back({"バージョン", ID_MENU_VERSION, {}});
    return m;
}

DialogTemplate VersionDialog() {
    DialogTemplate d{IDD_VERSION, "バージョン", kDialogFont, 9, 167, 55, {}};
    // Fixed labels and frames share the id -1; a control that must be told apart gets its own
    // number.
    d.controls.push_back(Ctl(-1, ControlKind::Static, "Tolvernquist", 18, 15, 60, 8));
    d.controls.push_back(Ctl(-1, ControlKind::Static, "バージョン", 70, 29, 36, 8));
    d.controls.push_back(Ctl(IDC_VERSION_TEXT, ControlKind::Static, "", 108, 29, 18, 8));
    // 1 and 2 are the numbers Win32 gives IDOK and IDCANCEL; the other dialogs use them for their
    // buttons too.
    d.controls.push_back(Ctl(1, ControlKind::DefaultButton, "OK", 128, 28, 25, 14));
    return d;
}

DialogTemplate SystemOptionDialog() {
    DialogTemplate d{IDD_SYSTEMOPTION, "システムオプション", kDialogFont, 9, 163, 195, {}};
    d.controls.push_back(Ctl(-1, ControlKind::Static, "ＣＤＤＡドライブ設定", 13, 15, 61, 8));
    // The 62 units reach down to y 89, across the group box that starts at 49. By Win32 custom the
    // height of a drop-down combo includes its opened list, so the closed box is much lower.
    ControlTemplate combo = Ctl(IDC_CDDRIVE, ControlKind::ComboDropDown, "", 13, 27, 105, 62);
    combo.sorted = true;
    d.controls.push_back(combo);
    // Spans y 49 to 140 and so encloses the explanation and both radio buttons, the lower of which
    // ends at 132.
    d.controls.push_back(Ctl(-1, ControlKind::GroupBox, "優先的に使うMP3再生方法の選択", 14, 49, 136, 91));
    d.controls.push_back(Ctl(-1, ControlKind::Static,
                             "サウンドの再生が上手くいかない場合に\nACMを試してみてください\nWinDVDの古いバージョンだと\n"
                             "DirectShowFilterでの再生が上手くいかないことがあります。",
                             21, 61, 118, 42));
    d.controls.push_back(Ctl(IDC_MP3_DSHOW, ControlKind::AutoRadio, "DirectShowFilterを優先的に使う", 21, 108, 110, 10));
    d.controls.push_back(Ctl(IDC_MP3_ACM, ControlKind::AutoRadio, "ACMを優先的に使う", 21, 122, 108, 10));
    d.controls.push_back(Ctl(1, ControlKind::DefaultButton, "OK", 100, 147, 50, 14));
    d.controls.push_back(Ctl(2, ControlKind::PushButton, "ｷｬﾝｾﾙ", 100, 165, 50, 14));
    return d;
}

DialogTemplate NetRankingDialog() {
    DialogTemplate d{IDD_NETRANKING, "ネットランキング", kDialogFont, 9, 254, 141, {}};
    d.controls.push_back(Ctl(-1, ControlKind::GroupBox, "ネットランキングエントリー", 14, 17, 223, 48));
    d.controls.push_back(
        Ctl(-1, ControlKind::Static, "登録ボタンを押すとサーバーへランキング情報を転送します。", 23, 29, 183, 9));
    d.controls.push_back(Ctl(-1, ControlKind::Static, "１分ほどかかりますので、しばらくお待ちください。", 24, 43, 146, 10));
    d.controls.push_back(Ctl(1, ControlKind::DefaultButton, "登録", 181, 46, 50, 14));
    d.controls.push_back(
        Ctl(-1, ControlKind::Static, "ランキングの結果はこちらのページで見ることが出来ます。", 13, 104, 170, 10));
    ControlTemplate link = Ctl(IDC_RANKING_LINK, ControlKind::Static, "", 14, 116, 163, 10);
    // A Win32 static control reports clicks only when asked to, and the link needs them.
    link.notify = true;
    d.controls.push_back(link);
    d.controls.push_back(Ctl(2, ControlKind::PushButton, "閉じる", 191, 113, 50, 14));
    return d;
}
}  // namespace

// Nothing above reaches the kit until this runs.
void RegisterGameResources() {
    kit::RegisterMenuResource(MainMenu());
    kit::RegisterDialogResource(VersionDialog());
    kit::RegisterDialogResource(SystemOptionDialog());
    kit::RegisterDialogResource(NetRankingDialog());
    kit::RegisterCursorResource(IDC_HAND, kit::CursorShape::Hand);
}
