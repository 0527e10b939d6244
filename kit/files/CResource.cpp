/*
 * Three tables of registered resources, each a static map inside a function, so it exists by the
 * time of its first use, even during static initialization. Registering a key again overwrites its
 * entry in place: a pointer found earlier stays valid and shows the new contents, because map
 * nodes do not move.
 */
#include "CResource.h"

#include <map>

namespace kit {
namespace {
std::map<int, DialogTemplate>& Dialogs() {
    static std::map<int, DialogTemplate> dialogs;
    return dialogs;
}
std::map<std::string, MenuTemplate>& Menus() {
    static std::map<std::string, MenuTemplate> menus;
    return menus;
}
std::map<int, CursorShape>& Cursors() {
    static std::map<int, CursorShape> cursors;
    return cursors;
}
}  // namespace

void RegisterDialogResource(const DialogTemplate& dialog) { Dialogs()[dialog.id] = dialog; }
const DialogTemplate* FindDialogResource(int id) {
    auto it = Dialogs().find(id);
    return it == Dialogs().end() ? nullptr : &it->second;
}
// The order is ascending id, not order of registration.
std::vector<const DialogTemplate*> AllDialogResources() {
    std::vector<const DialogTemplate*> all;
    for (const auto& d : Dialogs()) all.push_back(&d.second);
    return all;
}
void RegisterMenuResource(const MenuTemplate& menu) { Menus()[menu.name] = menu; }
const MenuTemplate* FindMenuResource(const std::string& name) {
    auto it = Menus().find(name);
    return it == Menus().end() ? nullptr : &it->second;
}
void RegisterCursorResource(int id, CursorShape shape) { Cursors()[id] = shape; }
CursorShape FindCursorResource(int id) {
    auto it = Cursors().find(id);
    return it == Cursors().end() ? CursorShape::Arrow : it->second;
}

}  // namespace kit
