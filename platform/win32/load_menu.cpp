// LoadMenuA: builds menu objects from a compiled menu template of the
// program's resources.
#include "platform/win32/resource_table.h"

#include <vector>

namespace {

// Appends the template's items to the menu; false when a menu could not be
// made, in which case the caller destroys what was built.
bool AppendTemplateItems(HMENU menu, const std::vector<platform::MenuTemplateItem> &items) {
    for (const platform::MenuTemplateItem &item : items) {
        if (item.separator) {
            if (!AppendMenuA(menu, MF_SEPARATOR, 0, nullptr))
                return false;
            continue;
        }
        if (item.options & MF_POPUP) {
            HMENU popup = CreatePopupMenu();
            if (!popup)
                return false;
            if (!AppendTemplateItems(popup, item.items) ||
                !AppendMenuA(menu, item.options, reinterpret_cast<UINT_PTR>(popup),
                             item.text.c_str())) {
                DestroyMenu(popup);
                return false;
            }
            continue;
        }
        if (!AppendMenuA(menu, item.options, item.id, item.text.c_str()))
            return false;
    }
    return true;
}

} // namespace

HMENU WINAPI LoadMenuA(HINSTANCE, LPCSTR name) {
    const platform::ResourceEntry *entry = platform::FindResourceEntry(name, RT_MENU);
    if (!entry)
        return nullptr;
    std::vector<platform::MenuTemplateItem> items;
    if (!platform::DecodeMenuTemplate(entry->bytes, entry->size, &items))
        return nullptr;
    HMENU menu = CreateMenu();
    if (!menu)
        return nullptr;
    if (!AppendTemplateItems(menu, items)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}
