// The menu bar as the user works it, on its own: the titles and items the
// mouse and the keys light, and the command chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMenuTracker.h"

namespace {

using kit::MenuKey;

// Two commands on the bar, a menu of two items, a command, a menu of three.
kit::MenuTemplate Bar() {
    kit::MenuTemplate m;
    m.name = "bar";
    m.items = {{"exit", 1, {}},
               {"title", 2, {}},
               {"mode", 0, {{"window", 3, {}}, {"full", 4, {}}}},
               {"version", 5, {}},
               {"more", 0, {{"x", 6, {}}, {"y", 7, {}}, {"z", 8, {}}}}};
    return m;
}

TEST(KitMenu, KeysWorkTheBar) {
    // The bar held from a press on a title (pressed >= 0) or from the key
    // that enters menu mode (pressed -1).
    struct Case {
        const char* what;
        int pressed;
        std::vector<MenuKey> keys;
        int command;  // chosen by the last key (0: none)
        bool active;  // the bar still holds the keys after them
        bool open;    // ... with the lit title open
        int title, item;
    } cases[] = {
        {"esc folds the menu away, its title still lit", 2, {MenuKey::Escape}, 0, true, false, 2, -1},
        {"esc folds it with an item lit", 2, {MenuKey::Down, MenuKey::Escape}, 0, true, false, 2, -1},
        {"a second esc leaves the bar", 2, {MenuKey::Escape, MenuKey::Escape}, 0, false, false, -1, -1},
        {"down lights the first item, enter chooses it", 2, {MenuKey::Down, MenuKey::Enter}, 3, false, false, -1, -1},
        {"down goes round, up from the top to the bottom", 4, {MenuKey::Up, MenuKey::Down, MenuKey::Down}, 0, true, true, 4, 1},
        {"enter with nothing lit lights the first item", 2, {MenuKey::Enter}, 0, true, true, 2, 0},
        {"right drops the next menu with its first item lit", 2, {MenuKey::Right, MenuKey::Right}, 0, true, true, 4, 0},
        {"left and right go round the bar", 4, {MenuKey::Right}, 0, true, true, 0, -1},
        {"left from the first title", 0, {MenuKey::Left, MenuKey::Down}, 0, true, true, 4, 1},
        {"enter on a command title chooses it", 2, {MenuKey::Left, MenuKey::Enter}, 2, false, false, -1, -1},
        {"up and down leave a command title alone", 3, {MenuKey::Down, MenuKey::Up}, 0, true, true, 3, -1},
        {"the bar key leaves an open menu and the bar", 2, {MenuKey::Down, MenuKey::Bar}, 0, false, false, -1, -1},
        // Menu mode: the bar alone lit.
        {"the bar key lights the first title", -1, {}, 0, true, false, 0, -1},
        {"and leaves the bar again", -1, {MenuKey::Bar}, 0, false, false, -1, -1},
        {"esc leaves the bar", -1, {MenuKey::Escape}, 0, false, false, -1, -1},
        {"right and left move the light, no menu dropped", -1, {MenuKey::Right, MenuKey::Right, MenuKey::Left, MenuKey::Right, MenuKey::Right}, 0, true, false, 3, -1},
        {"left from the first title to the last", -1, {MenuKey::Left}, 0, true, false, 4, -1},
        {"down opens the lit menu on its first item", -1, {MenuKey::Right, MenuKey::Right, MenuKey::Down}, 0, true, true, 2, 0},
        {"enter opens it too", -1, {MenuKey::Left, MenuKey::Enter}, 0, true, true, 4, 0},
        {"then the menu's keys, and esc back to the bar", -1, {MenuKey::Left, MenuKey::Down, MenuKey::Down, MenuKey::Escape}, 0, true, false, 4, -1},
        {"enter chooses a command title", -1, {MenuKey::Right, MenuKey::Enter}, 2, false, false, -1, -1},
        {"down and up leave a command title closed", -1, {MenuKey::Down, MenuKey::Up}, 0, true, false, 0, -1},
    };
    const kit::MenuTemplate bar = Bar();
    for (const Case& c : cases) {
        kit::CMenuTracker t;
        t.SetMenu(&bar);
        if (c.pressed >= 0) t.Press(c.pressed);
        else t.Key(MenuKey::Bar);
        int command = 0;
        for (MenuKey k : c.keys) command = t.Key(k);
        EXPECT_EQ(command, c.command) << c.what;
        EXPECT_EQ(t.Active(), c.active) << c.what;
        EXPECT_EQ(t.Open(), c.open) << c.what;
        EXPECT_EQ(t.Dropped(), c.open && (c.title == 2 || c.title == 4)) << c.what;
        EXPECT_EQ(t.Title(), c.title) << c.what;
        EXPECT_EQ(t.Item(), c.item) << c.what;
    }
    // Keys other than the bar's mean nothing to a bar nobody holds.
    kit::CMenuTracker t;
    t.SetMenu(&bar);
    for (MenuKey k : {MenuKey::Down, MenuKey::Enter, MenuKey::Left, MenuKey::Escape}) EXPECT_EQ(t.Key(k), 0);
    EXPECT_FALSE(t.Active());
}

TEST(KitMenu, TheMouseWorksTheBar) {
    const kit::MenuTemplate bar = Bar();
    kit::CMenuTracker t;
    t.SetMenu(&bar);
    // Nothing happens over the bar until a title is pressed.
    t.Hover(2);
    t.Light(0);
    EXPECT_FALSE(t.Active());
    // Pressed, a menu drops down; let go on its title, it stays down.
    t.Press(2);
    EXPECT_TRUE(t.Dropped());
    EXPECT_EQ(t.Release(-1), 0);
    EXPECT_TRUE(t.Active());
    // The pointer moves the drop to the title under it and lights items.
    t.Hover(4);
    EXPECT_EQ(t.Title(), 4);
    t.Light(2);
    EXPECT_EQ(t.Item(), 2);
    t.Light(9);
    EXPECT_EQ(t.Item(), -1);
    EXPECT_EQ(t.Release(1), 7);
    EXPECT_FALSE(t.Active());
    // A press on the title that is down folds it away.
    t.Press(4);
    t.Press(4);
    EXPECT_FALSE(t.Active());
    // A command title is chosen when the button comes up on it.
    t.Press(0);
    EXPECT_TRUE(t.Active());
    EXPECT_FALSE(t.Dropped());
    EXPECT_EQ(t.Release(-1), 1);
    EXPECT_FALSE(t.Active());
    // Keys and releases mean nothing to a bar nobody works.
    EXPECT_EQ(t.Key(MenuKey::Enter), 0);
    EXPECT_EQ(t.Release(0), 0);
    // In menu mode the pointer moves the light along the bar and drops
    // nothing, a release chooses nothing, and a press opens the title.
    t.Key(MenuKey::Bar);
    t.Hover(2);
    t.Light(1);
    EXPECT_EQ(t.Title(), 2);
    EXPECT_FALSE(t.Dropped());
    EXPECT_EQ(t.Item(), -1);
    EXPECT_EQ(t.Release(-1), 0);
    EXPECT_TRUE(t.Active());
    t.Press(2);
    EXPECT_TRUE(t.Dropped());
    EXPECT_EQ(t.Release(0), 3);
    EXPECT_FALSE(t.Active());
}

}  // namespace
