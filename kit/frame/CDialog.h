// Modal dialogs built from the game's templates. A dialog runs its own loop
// on the calling thread until its procedure ends it, so the game stands still
// meanwhile. The procedure sees the messages below, in the order the user's
// actions cause them; the backend supplies the actions (the SDL backend from
// the mouse and keys, the headless one from a test's script).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CApplication.h"
#include "CResource.h"

constexpr uint32_t kWmDestroy = 0x0002;
constexpr uint32_t kWmPaint = 0x000F;
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmSetCursor = 0x0020;
constexpr uint32_t kWmInitDialog = 0x0110;
// kWmCommand (CApplication.h) carries the control id in the low word of
// wParam and the notification code in the high word.
// Buttons 1 (OK) and 2 (cancel) are kit::kIdOk and kit::kIdCancel.
constexpr int kBnClicked = 0;
constexpr int kStnClicked = 0;
constexpr int kCbnSelChange = 1;

namespace kit {

struct FontDesc {
    std::string face;
    int points = 9;
    bool underline = false;
};

// What a control procedure draws when asked to paint (kWmPaint, lParam
// points to one): text runs at control-relative dialog units.
struct PaintContext {
    struct Run {
        int x = 0, y = 0;
        std::string text;
        FontDesc font;
        uint32_t color = 0;    // 0x00BBGGRR
        uint32_t bkColor = 0;  // 0x00BBGGRR
        bool opaque = false;
    };
    FontDesc font;
    uint32_t color = 0;
    uint32_t bkColor = 0xF0F0F0;
    bool opaque = false;
    std::vector<Run> runs;
    void TextOut(int x, int y, const std::string& text) { runs.push_back({x, y, text, font, color, bkColor, opaque}); }
};

class CDialog;
struct Control;
using DialogProc = intptr_t (*)(CDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
using ControlProc = intptr_t (*)(Control* control, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Control {
    ControlTemplate tmpl;
    std::string text;
    bool checked = false;
    std::vector<std::string> items;
    int selection = -1;
    FontDesc font;
    ControlProc proc = nullptr;  // null: the kit draws it itself
    CDialog* dialog = nullptr;
    CursorShape cursor = CursorShape::Arrow;  // set by kWmSetCursor handling
    // A combo box's list while it is dropped down, and the item lit in it.
    bool dropped = false;
    int hot = -1;
};

// The keys a dialog answers, as a desktop dialog does. OpenList is F4 or
// Alt with an arrow: it drops a combo box's list down or folds it away.
enum class DialogKey { Tab, Enter, Space, Escape, Up, Down, Left, Right, OpenList };

// The kit's own handling of a control message (what a replaced procedure
// hands on): kWmSetCursor shows the arrow, everything else is ignored.
intptr_t DefControlProc(Control* control, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Asks a control's procedure to paint and returns what it drew (empty runs
// when the control has no procedure of its own).
PaintContext PaintControl(Control& control);
// Asks a control which cursor it wants while the pointer is over it.
CursorShape ControlCursor(Control& control);

class CDialog {
public:
    CDialog(const DialogTemplate& tmpl, DialogProc proc, intptr_t param);
    const DialogTemplate& Template() const { return m_Template; }
    const std::string& Caption() const { return m_Template.caption; }
    std::vector<Control>& Controls() { return m_Controls; }
    Control* Item(int id);

    // ---- what dialog procedures call ------------------------------------
    void EndDialog(int result);
    void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool SetItemText(int id, const std::string& text);
    std::string GetItemText(int id);
    void CheckButton(int id, bool checked);
    bool IsButtonChecked(int id);
    // Combo boxes: the index the text went to (sorted boxes keep order), -1 without such box.
    int AddComboString(int id, const std::string& text);
    void SetComboSelection(int id, int index);
    int GetComboSelection(int id);
    int GetComboCount(int id);
    FontDesc GetItemFont(int id);
    void SetItemFont(int id, const FontDesc& font);
    // Replaces the control's procedure; returns the previous one.
    ControlProc SetItemProc(int id, ControlProc proc);

    // ---- what backends call for the user's actions ------------------------
    // A click on a button, an auto radio button or a notifying static.
    void Click(int id);
    // A pick in a combo box's list.
    void Select(int id, int index);
    // The close box.
    void Close();
    // Esc.
    void Cancel();
    // Enter: the default button.
    void Accept();
    // A key, acting on the control that has the focus: Tab (backwards with
    // shift) moves the focus through the controls that take it, Space or
    // Enter presses the focused button (Enter elsewhere the default one),
    // the arrows move through a group of radio buttons, checking as they go,
    // or through a combo box's items, Esc folds a dropped list away or
    // cancels the dialog.
    void PressKey(DialogKey key, bool shift = false);
    // A combo box's list, for the mouse: dropped or folded by a click on the
    // box, its item under the pointer lit; CloseLists folds every list.
    void ToggleList(int id);
    void LightListItem(int id, int index);
    void CloseLists();
    // The control the keys act on (an index into Controls(), -1 none) and
    // the button Enter would press now (an index, -1 none).
    int Focus() const { return m_nFocus; }
    int EnterButton() const;
    // The combo box whose list is dropped (an index, -1 none).
    int DroppedList() const;

    bool Ended() const { return m_bEnded; }
    int Result() const { return m_nResult; }

    // The modal loop (DialogBoxParam does this).
    int Run();

private:
    void Send(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void DeliverPosted();
    // The radio buttons next to each other form one group: its first and last index.
    std::pair<int, int> RadioGroup(int index) const;
    bool TakesFocus(int index) const;
    void MoveFocus(bool backwards);
    void MoveInGroup(int step);
    void StepCombo(Control& combo, int step);

    DialogTemplate m_Template;
    DialogProc m_Proc;
    intptr_t m_Param;
    std::vector<Control> m_Controls;
    struct Posted {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::deque<Posted> m_Posted;
    bool m_bEnded = false;
    int m_nResult = 0;
    int m_nFocus = -1;
};

// Runs dialog resource templateId modally with proc; the value the procedure
// passed to EndDialog, or -1 when there is no such template.
int DialogBoxParam(int templateId, DialogProc proc, intptr_t param = 0);

inline uintptr_t MakeCommand(int id, int code) {
    return static_cast<uintptr_t>((id & 0xFFFF) | ((code & 0xFFFF) << 16));
}

}  // namespace kit
