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

TEST(KitMenu, KeysWorkTheOpenMenu) {
    struct Case {
        const char* what;
        int pressed;  // the title pressed to open the bar
        std::vector<MenuKey> keys;
        int command;  // chosen by the last key (0: none)
        bool active;  // the bar still active after the keys
        int title, item;
    } cases[] = {
        {"esc folds the menu away", 2, {MenuKey::Escape}, 0, false, -1, -1},
        {"esc folds it with an item lit", 2, {MenuKey::Down, MenuKey::Escape}, 0, false, -1, -1},
        {"down lights the first item, enter chooses it", 2, {MenuKey::Down, MenuKey::Enter}, 3, false, -1, -1},
        {"down goes round, up from the top to the bottom", 4, {MenuKey::Up, MenuKey::Down, MenuKey::Down}, 0, true, 4, 1},
        {"enter with nothing lit lights the first item", 2, {MenuKey::Enter}, 0, true, 2, 0},
        {"right drops the next menu with its first item lit", 2, {MenuKey::Right, MenuKey::Right}, 0, true, 4, 0},
        {"left and right go round the bar", 4, {MenuKey::Right}, 0, true, 0, -1},
        {"left from the first title", 0, {MenuKey::Left, MenuKey::Down}, 0, true, 4, 1},
        {"enter on a command title chooses it", 2, {MenuKey::Left, MenuKey::Enter}, 2, false, -1, -1},
        {"up and down leave a command title alone", 3, {MenuKey::Down, MenuKey::Up}, 0, true, 3, -1},
    };
    const kit::MenuTemplate bar = Bar();
    for (const Case& c : cases) {
        kit::CMenuTracker t;
        t.SetMenu(&bar);
        t.Press(c.pressed);
        int command = 0;
        for (MenuKey k : c.keys) command = t.Key(k);
        EXPECT_EQ(command, c.command) << c.what;
        EXPECT_EQ(t.Active(), c.active) << c.what;
        EXPECT_EQ(t.Title(), c.title) << c.what;
        EXPECT_EQ(t.Item(), c.item) << c.what;
    }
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
}

}  // namespace
