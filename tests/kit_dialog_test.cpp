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
