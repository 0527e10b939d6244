// The kit's dialogs on their own: what the controls do when clicked or
// filled, and which addresses may be handed to the browser.
#include <gtest/gtest.h>

#include <vector>

#include "Backend.h"
#include "CDialog.h"
#include "ShellOpen.h"
#include "headless/HeadlessBackend.h"

namespace {

kit::DialogTemplate Template() {
    using kit::ControlKind;
    kit::DialogTemplate t{900, "test", "face", 9, 100, 100, {}};
    auto add = [&](int id, ControlKind kind) {
        kit::ControlTemplate c;
        c.id = id;
        c.kind = kind;
        t.controls.push_back(c);
    };
    add(10, ControlKind::AutoRadio);
    add(11, ControlKind::AutoRadio);
    add(-1, ControlKind::Static);
    add(12, ControlKind::AutoRadio);  // a group of its own
    add(20, ControlKind::ComboDropDown);
    t.controls.back().sorted = true;
    add(21, ControlKind::ComboDropDown);
    add(1, ControlKind::DefaultButton);
    add(2, ControlKind::PushButton);
    return t;
}

std::vector<uint32_t> g_seen;
intptr_t Recorder(kit::CDialog*, uint32_t message, uintptr_t wParam, intptr_t) {
    g_seen.push_back(message == kWmCommand ? static_cast<uint32_t>(wParam) : message);
    return 0;
}
intptr_t IgnoresEverything(kit::CDialog*, uint32_t, uintptr_t, intptr_t) { return 0; }

TEST(KitDialog, RadioGroupsAndCombos) {
    kit::CDialog d(Template(), &Recorder, 0);
    d.CheckButton(12, true);
    d.Click(10);
    EXPECT_TRUE(d.IsButtonChecked(10));
    d.Click(11);
    EXPECT_FALSE(d.IsButtonChecked(10));
    EXPECT_TRUE(d.IsButtonChecked(11));
    EXPECT_TRUE(d.IsButtonChecked(12)) << "a radio button behind another control is another group";

    // A sorted box puts each text in order and answers where it went; the
    // selection follows its item.
    EXPECT_EQ(d.AddComboString(20, "B:"), 0);
    d.SetComboSelection(20, 0);
    EXPECT_EQ(d.AddComboString(20, "<自動設定>"), 0);
    EXPECT_EQ(d.AddComboString(20, "C:"), 2);
    EXPECT_EQ(d.AddComboString(20, "A:"), 1);
    EXPECT_EQ(d.GetComboSelection(20), 2);
    EXPECT_EQ(d.AddComboString(21, "z"), 0);
    EXPECT_EQ(d.AddComboString(21, "a"), 1);
    EXPECT_EQ(d.AddComboString(10, "x"), -1);
    d.SetComboSelection(20, 99);
    EXPECT_EQ(d.GetComboSelection(20), -1);

    g_seen.clear();
    d.Select(20, 3);
    d.Select(20, 4);  // outside the list: nothing happens
    d.Accept();
    EXPECT_EQ(d.GetComboSelection(20), 3);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{static_cast<uint32_t>(kit::MakeCommand(20, kCbnSelChange)),
                                             static_cast<uint32_t>(kit::MakeCommand(1, kBnClicked))}));
}

TEST(KitDialog, AProcedureThatIgnoresTheCloseBoxStillEnds) {
    kit::HeadlessBackend* b = kit::InstallHeadlessBackend();
    kit::RegisterDialogResource(Template());
    EXPECT_EQ(kit::DialogBoxParam(900, &IgnoresEverything), kit::kIdCancel);
    EXPECT_EQ(kit::DialogBoxParam(12345, &IgnoresEverything), -1);
    ASSERT_EQ(b->Dialogs().size(), 1u);
    kit::SetBackend(nullptr);
}

TEST(KitDialog, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://ranking.example/servlet/hoge", true},
        {"HTTPS://ranking.example/", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"http://a b/", false},
        {"http://a/\n", false},
        {"", false},
    };
    kit::HeadlessBackend* b = kit::InstallHeadlessBackend();
    for (const Case& c : cases) {
        EXPECT_EQ(kit::IsOpenableUrl(c.url), c.ok) << c.url;
        EXPECT_EQ(kit::ShellOpenUrl(c.url), c.ok) << c.url;
    }
    EXPECT_EQ(b->OpenedUrls().size(), 2u);
    kit::SetBackend(nullptr);
}

}  // namespace

namespace {

using kit::DialogKey;

// Tab and Shift+Tab visit every control that takes the focus once, a group
// of radio buttons as one stop (its checked button, else its first), and
// come round again.
TEST(KitDialogKeys, TabVisitsEachStopOnce) {
    struct Case {
        int checked;  // radio button checked first (0: none)
        bool back;
        std::vector<int> ids;
    } cases[] = {
        {0, false, {10, 12, 20, 21, 1, 2, 10}},
        {11, false, {11, 12, 20, 21, 1, 2, 11}},
        {11, true, {2, 1, 21, 20, 12, 11, 2}},
    };
    for (const Case& c : cases) {
        kit::CDialog d(Template(), &Recorder, 0);
        if (c.checked) d.CheckButton(c.checked, true);
        std::vector<int> visited;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            d.PressKey(DialogKey::Tab, c.back);
            visited.push_back(d.Controls()[static_cast<size_t>(d.Focus())].tmpl.id);
        }
        EXPECT_EQ(visited, c.ids) << c.checked << c.back;
    }
}

// What the keys do to the control that has the focus, and what the
// procedure hears of it.
TEST(KitDialogKeys, KeysActOnTheFocusedControl) {
    const auto command = [](int id, int code) { return static_cast<uint32_t>(kit::MakeCommand(id, code)); };
    const uint32_t cancel = command(kit::kIdCancel, kBnClicked);
    struct Case {
        const char* what;
        int focusTabs;  // Tabs pressed first to reach the control
        std::vector<DialogKey> keys;
        std::vector<uint32_t> heard;
        int checked;    // the radio button checked at the end (0: none of 10, 11)
        int selection;  // combo 20's selection at the end
    } cases[] = {
        {"arrows move through the group, checking as they go, and wrap", 1,
         {DialogKey::Down, DialogKey::Right, DialogKey::Up},
         {command(11, kBnClicked), command(10, kBnClicked), command(11, kBnClicked)}, 11, 1},
        {"space checks the focused radio button", 1, {DialogKey::Space}, {command(10, kBnClicked)}, 10, 1},
        {"space and enter press the focused button, not the default one", 6, {DialogKey::Space, DialogKey::Enter},
         {command(2, kBnClicked), command(2, kBnClicked)}, 0, 1},
        {"enter elsewhere presses the default button", 3, {DialogKey::Enter}, {command(1, kBnClicked)}, 0, 1},
        {"esc cancels", 3, {DialogKey::Escape}, {cancel}, 0, 1},
        {"arrows step a folded combo box and stop at its ends", 3,
         {DialogKey::Down, DialogKey::Down, DialogKey::Up, DialogKey::Left, DialogKey::Left, DialogKey::Left},
         std::vector<uint32_t>(5, command(20, kCbnSelChange)), 0, 0},
        {"a dropped list lights its items and chooses one on enter", 3,
         {DialogKey::OpenList, DialogKey::Down, DialogKey::Down, DialogKey::Enter}, {command(20, kCbnSelChange)}, 0, 3},
        {"esc folds a dropped list and nothing more, so the next esc cancels", 3,
         {DialogKey::OpenList, DialogKey::Down, DialogKey::Escape, DialogKey::Escape}, {cancel}, 0, 1},
        {"tab folds a dropped list without choosing", 3, {DialogKey::OpenList, DialogKey::Down, DialogKey::Tab},
         {}, 0, 1},
        {"the list ignores left and right", 3, {DialogKey::OpenList, DialogKey::Right, DialogKey::Enter},
         {command(20, kCbnSelChange)}, 0, 1},
    };
    for (const Case& c : cases) {
        kit::CDialog d(Template(), &Recorder, 0);
        for (const char* item : {"a", "b", "c", "d"}) d.AddComboString(20, item);
        d.SetComboSelection(20, 1);
        for (int i = 0; i < c.focusTabs; ++i) d.PressKey(DialogKey::Tab);
        g_seen.clear();
        for (DialogKey k : c.keys) d.PressKey(k);
        EXPECT_EQ(g_seen, c.heard) << c.what;
        EXPECT_EQ(d.IsButtonChecked(10), c.checked == 10) << c.what;
        EXPECT_EQ(d.IsButtonChecked(11), c.checked == 11) << c.what;
        EXPECT_FALSE(d.IsButtonChecked(12)) << c.what << ": a key never reaches another group";
        EXPECT_EQ(d.GetComboSelection(20), c.selection) << c.what;
        EXPECT_EQ(d.DroppedList(), -1) << c.what;
    }
}

// The mouse's way with a list: a click drops it down and folds it away,
// the pointer lights an item, a click on one chooses it; the focus follows
// the control clicked.
TEST(KitDialogKeys, ClicksMoveTheFocus) {
    kit::CDialog d(Template(), &Recorder, 0);
    for (const char* item : {"a", "b", "c"}) d.AddComboString(21, item);
    d.ToggleList(21);
    EXPECT_EQ(d.DroppedList(), 5);
    EXPECT_EQ(d.Focus(), 5);
    d.LightListItem(21, 2);
    EXPECT_EQ(d.Controls()[5].hot, 2);
    d.ToggleList(21);
    EXPECT_EQ(d.DroppedList(), -1);
    d.ToggleList(21);
    d.Select(21, 1);
    EXPECT_EQ(d.DroppedList(), -1);
    EXPECT_EQ(d.GetComboSelection(21), 1);
    d.Click(11);
    EXPECT_EQ(d.Focus(), 1);
    // Enter presses the button that has the focus, else the default one.
    EXPECT_EQ(d.EnterButton(), 6);
    d.Click(2);
    EXPECT_EQ(d.Focus(), 7);
    EXPECT_EQ(d.EnterButton(), 7);
}

intptr_t ChecksTheSecondRadio(kit::CDialog* dialog, uint32_t message, uintptr_t, intptr_t) {
    if (message == kWmInitDialog) dialog->CheckButton(11, true);
    return 0;
}

// A dialog opens with the focus on its first stop, as its procedure has
// just set the radio buttons.
TEST(KitDialogKeys, TheFocusStartsOnTheFirstStop) {
    kit::HeadlessBackend* b = kit::InstallHeadlessBackend();
    kit::RegisterDialogResource(Template());
    int focusAtOpen = -1;
    b->QueueDialog({[&](kit::CDialog& d) { focusAtOpen = d.Controls()[static_cast<size_t>(d.Focus())].tmpl.id; },
                    kit::HeadlessBackend::PressEsc()});
    kit::DialogBoxParam(900, &ChecksTheSecondRadio);
    EXPECT_EQ(focusAtOpen, 11);
    kit::SetBackend(nullptr);
}

}  // namespace
