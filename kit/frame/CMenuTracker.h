// The window's menu bar while the user works it, as a desktop menu bar is
// worked: one title lit, its menu dropped down with one item lit (or none
// yet). The backend feeds it the mouse and the keys and draws what it says;
// while it is active the game stands still, as it does behind a system menu.
#pragma once
#include "CResource.h"

namespace kit {

enum class MenuKey { Up, Down, Left, Right, Enter, Escape };

class CMenuTracker {
public:
    void SetMenu(const MenuTemplate* menu);
    const MenuTemplate* Menu() const { return m_lpMenu; }

    bool Active() const { return m_nTitle >= 0; }
    // The lit title and the lit item of its menu (-1 none).
    int Title() const { return m_nTitle; }
    int Item() const { return m_nItem; }
    // The lit title has a menu of its own (not a command on the bar).
    bool Dropped() const;

    // A press on a title: its menu drops down (a command title is only lit,
    // and chosen when the button comes up on it); a press on the title that
    // is already down folds it away.
    void Press(int title);
    // The pointer over a title while the bar is active: that menu drops
    // down in place of the other; over an item (-1: off the items) lights it.
    void Hover(int title);
    void Light(int item);
    // A key: the arrows move through the titles and the items, Enter
    // chooses, Esc folds the menu away. The command chosen, or 0.
    int Key(MenuKey key);
    // The button let go over an item of the menu (-1: over the lit title).
    // The command chosen, or 0.
    int Release(int item);
    void Close();

private:
    int Count(int title) const;
    int Choose(int command);

    const MenuTemplate* m_lpMenu = nullptr;
    int m_nTitle = -1;
    int m_nItem = -1;
};

}  // namespace kit
