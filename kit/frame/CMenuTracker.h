// The window's menu bar while the user works it, as a desktop menu bar is
// worked: one title lit, its menu dropped down with one item lit (or none
// yet), or the bar alone lit (menu mode: entered from the keys, or left
// there by Esc in a menu), holding the keys until it is left. The backend
// feeds it the mouse and the keys and draws what it says; while it is active
// the game stands still, as it does behind a system menu.
#pragma once
#include "CResource.h"

namespace kit {

// Bar is the key that enters menu mode and leaves the bar: F10, or Alt
// pressed and let go with no other key between.
enum class MenuKey { Up, Down, Left, Right, Enter, Escape, Bar };

class CMenuTracker {
public:
    void SetMenu(const MenuTemplate* menu);
    const MenuTemplate* Menu() const { return m_lpMenu; }

    bool Active() const { return m_nTitle >= 0; }
    // The lit title and the lit item of its menu (-1 none).
    int Title() const { return m_nTitle; }
    int Item() const { return m_nItem; }
    // The lit title is open: its menu is down (or, for a command on the bar,
    // it is pressed). False in menu mode, where only the title is lit.
    bool Open() const { return Active() && m_bOpen; }
    // The lit title's menu is down.
    bool Dropped() const;

    // A press on a title: its menu drops down (a command title is only lit,
    // and chosen when the button comes up on it); a press on the title that
    // is already down folds it away and leaves the bar.
    void Press(int title);
    // The pointer over a title while the bar is active: that title is lit
    // in place of the other, its menu dropped if one was; over an item (-1:
    // off the items) lights it.
    void Hover(int title);
    void Light(int item);
    // A key. With a menu open: the arrows move through the titles and the
    // items, Enter chooses, Esc folds the menu away into menu mode. In menu
    // mode: Left and Right move the light along the bar, Down or Enter opens
    // the lit title (Enter chooses a command title), Esc leaves the bar.
    // Bar enters menu mode on the first title, or leaves the bar from either.
    // The command chosen, or 0.
    int Key(MenuKey key);
    // The button let go over an item of the menu (-1: over the lit title).
    // The command chosen, or 0.
    int Release(int item);
    void Close();

private:
    int Count(int title) const;
    int Titles() const;
    int Choose(int command);

    const MenuTemplate* m_lpMenu = nullptr;
    int m_nTitle = -1;
    int m_nItem = -1;
    bool m_bOpen = false;
};

}  // namespace kit
