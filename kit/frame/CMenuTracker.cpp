/*
 * Turns presses, pointer moves and keys on a menu bar into the command of the chosen entry. The
 * state is the current title, the lit item and an open flag, and Close resets it to -1, -1 and
 * false. Press, Hover and Light only change that state, while Key and Release can also return a
 * command, with 0 when nothing was chosen.
 */
#include "CMenuTracker.h"

namespace kit {

void CMenuTracker::SetMenu(const MenuTemplate* menu) {
    m_lpMenu = menu;
    // The old title and item indexes may not exist in the new menu.
    Close();
}

int CMenuTracker::Titles() const { return m_lpMenu ? static_cast<int>(m_lpMenu->items.size()) : 0; }

int CMenuTracker::Count(int title) const {
    if (title < 0 || title >= Titles()) return 0;
    return static_cast<int>(m_lpMenu->items[static_cast<size_t>(title)].items.size());
}

// A title without items can be open yet never counts as dropped; Release and Enter run its own
// command instead.
bool CMenuTracker::Dropped() const { return Open() && Count(m_nTitle) > 0; }

void CMenuTracker::Press(int title) {
    if (title < 0 || title >= Titles()) return;
    if (title == m_nTitle && Dropped()) {
        Close();
        return;
    }
    m_nTitle = title;
    m_nItem = -1;
    m_bOpen = true;
}

void CMenuTracker::Hover(int title) {
    if (!Active() || title == m_nTitle || title < 0 || title >= Titles()) return;
    // The open flag stays as it is, so a list that is down moves along to the new title.
    m_nTitle = title;
    m_nItem = -1;
}

void CMenuTracker::Light(int item) {
    if (!Dropped()) return;
    m_nItem = item >= 0 && item < Count(m_nTitle) ? item : -1;
}

int CMenuTracker::Choose(int command) {
    Close();
    return command;
}

int CMenuTracker::Key(MenuKey key) {
    if (key == MenuKey::Bar) {
        if (Active()) {
            Close();
        } else if (Titles() > 0) {
            m_nTitle = 0;
            m_nItem = -1;
            m_bOpen = false;
        }
        return 0;
    }
    if (!Active()) return 0;
    const int titles = Titles();
    const int items = Count(m_nTitle);
    const MenuItem& title = m_lpMenu->items[static_cast<size_t>(m_nTitle)];
    if (!m_bOpen) {
        switch (key) {
            case MenuKey::Escape:
                Close();
                return 0;
            case MenuKey::Left:
            case MenuKey::Right:
                // Adding titles - 1 steps left without a negative remainder: with 4 titles, Left
                // from 0 gives (0 + 3) % 4 = 3.
                m_nTitle = (m_nTitle + (key == MenuKey::Left ? titles - 1 : 1)) % titles;
                return 0;
            case MenuKey::Enter:
                if (items == 0) return Choose(title.command);
                [[fallthrough]];
            case MenuKey::Down:
                if (items > 0) {
                    m_bOpen = true;
                    m_nItem = 0;
                }
                return 0;
            default:
                return 0;
        }
    }
    switch (key) {
        case MenuKey::Escape:
            // Back to the bar, which keeps the keys until it is left too.
            m_bOpen = false;
            m_nItem = -1;
            return 0;
        case MenuKey::Left:
        case MenuKey::Right:
            // The next menu drops down with its first item lit.
            m_nTitle = (m_nTitle + (key == MenuKey::Left ? titles - 1 : 1)) % titles;
            m_nItem = Count(m_nTitle) > 0 ? 0 : -1;
            return 0;
        case MenuKey::Down:
            // With nothing lit, -1 + 1 gives 0, the first item; Up from -1 or 0 wraps to the last.
            if (items > 0) m_nItem = (m_nItem + 1) % items;
            return 0;
        case MenuKey::Up:
            if (items > 0) m_nItem = m_nItem <= 0 ? items - 1 : m_nItem - 1;
            return 0;
        case MenuKey::Enter:
            if (items == 0) return Choose(title.command);
            if (m_nItem < 0) {
                m_nItem = 0;
                return 0;
            }
            return Choose(title.items[static_cast<size_t>(m_nItem)].command);
        case MenuKey::Bar:
            break;
    }
    return 0;
}

int CMenuTracker::Release(int item) {
    if (!Open()) return 0;
    const MenuItem& title = m_lpMenu->items[static_cast<size_t>(m_nTitle)];
    // A negative item means no list item was hit: a dropped list stays down, while a title without
    // items is chosen.
    if (item < 0) return Dropped() ? 0 : Choose(title.command);
    if (item >= Count(m_nTitle)) return 0;
    return Choose(title.items[static_cast<size_t>(item)].command);
}

void CMenuTracker::Close() {
    m_nTitle = -1;
    m_nItem = -1;
    m_bOpen = false;
}

}  // namespace kit
