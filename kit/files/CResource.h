// The game's resources as data the kit reads: menus, dialog templates and
// cursors, registered by the game under the names and numbers its code uses.
// Positions and sizes in dialog templates are dialog units; the backends
// turn them into pixels.
#pragma once
#include <string>
#include <vector>

namespace kit {

enum class ControlKind {
    Static,         // plain text, multi-line when the text holds "\n"
    GroupBox,       // a frame with a caption
    PushButton,
    DefaultButton,  // the button Enter presses
    AutoRadio,      // checks itself and clears its group when clicked
    ComboDropDown,  // a drop-down list of texts
};

struct ControlTemplate {
    int id = -1;  // -1: no id
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, w = 0, h = 0;
    bool notify = false;  // a static that reports clicks
    bool sorted = false;  // a combo box that keeps its items in order
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    std::string fontName;
    int fontPoints = 9;
    int width = 0, height = 0;
    std::vector<ControlTemplate> controls;
};

struct MenuItem {
    std::string text;
    int command = 0;              // 0 for a submenu
    std::vector<MenuItem> items;  // the submenu's items
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuItem> items;
};

enum class CursorShape { Arrow, Hand };

void RegisterDialogResource(const DialogTemplate& dialog);
const DialogTemplate* FindDialogResource(int id);
std::vector<const DialogTemplate*> AllDialogResources();
void RegisterMenuResource(const MenuTemplate& menu);
const MenuTemplate* FindMenuResource(const std::string& name);
void RegisterCursorResource(int id, CursorShape shape);
// The shape of a registered cursor (Arrow for an unknown one).
CursorShape FindCursorResource(int id);

}  // namespace kit
