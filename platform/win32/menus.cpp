// The Win32 menu functions over the menu objects of menus.h. Lookups by
// command search nested popups depth-first, as Windows does; DestroyMenu
// destroys the popups attached to a menu, RemoveMenu only detaches them.
#include "platform/win32/menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace platform::menus {
namespace {

// Keeps all menus in one process-wide table keyed by handle, each menu an ordered vector of items.
// The Win32 calls look a handle up there, find an item by position or command, then read or change
// it in place. A popup is an ordinary menu in the same table; the item that opens it stores only
// its handle, so each nested level takes a fresh lookup. A popup must therefore exist before it
// can be attached, and a handle that is not in the table gives a failure result.
struct Menu {
    std::vector<MenuItem> items;
};

// Handles start above every 16-bit command id, so that a popup handle used as
// an item identifier never collides with a command.
constexpr uintptr_t kFirstHandle = 0x10000;
constexpr uintptr_t kHandleStep = 4;

struct Registry {
    std::map<HMENU, std::unique_ptr<Menu>> menus;
    // Only ever moves forward, even across DestroyAllMenus, so a stale handle finds nothing rather
    // than somebody else's menu. The first handles are 0x10000, 0x10004 and 0x10008.
    uintptr_t nextHandle = kFirstHandle;
};

Registry &registry() {
    static Registry instance;
    return instance;
}

Menu *find(HMENU handle) {
    auto &menus = registry().menus;
    auto it = menus.find(handle);
    return it == menus.end() ? nullptr : it->second.get();
}

HMENU create() {
    Registry &r = registry();
    HMENU handle = reinterpret_cast<HMENU>(r.nextHandle);
    r.nextHandle += kHandleStep;
    r.menus.emplace(handle, std::make_unique<Menu>());
    return handle;
}

void destroy(HMENU handle) {
    Menu *menu = find(handle);
    if (!menu)
        return;
    // The popup handles are copied out first because the erase below frees the items that hold
    // them.
    std::vector<HMENU> popups;
    for (const MenuItem &item : menu->items)
        if (item.popup)
            popups.push_back(item.popup);
    // Erasing before descending also ends loops: if A holds B and B holds A, destroying A erases
    // A, then B, and the next call for A finds nothing.
    registry().menus.erase(handle);
    for (HMENU popup : popups)
        destroy(popup);
}

// Where an item lives: its menu and position.
struct ItemPlace {
    Menu *menu = nullptr;
    size_t index = 0;
    // The address is worked out at each call and holds only until items are added to or removed
    // from that menu.
    MenuItem *item() const { return &menu->items[index]; }
};

// Tests an item before entering its popup, so a command inside the popup at position 0 wins over
// the same command at position 1 of the outer menu. The place is written only on a match.
bool findByCommand(Menu *menu, UINT command, ItemPlace *place, int depth = 0) {
    if (depth > 32) // a menu attached inside itself must not recurse forever
        return false;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem &item = menu->items[i];
        // Popup items take part too: their id is the popup's handle, so passing that handle as the
        // command finds the item that opens it.
        if (static_cast<UINT>(item.id) == command) {
            *place = {menu, i};
            return true;
        }
        if (item.popup)
            if (Menu *sub = find(item.popup); sub && findByCommand(sub, command, place, depth + 1))
                return true;
    }
    return false;
}

// A position counts only within the given menu, while a command may match in a nested popup.
// Callers must therefore work on place->menu, which need not be the menu the handle names.
bool locate(HMENU handle, UINT item, UINT flags, ItemPlace *place) {
    Menu *menu = find(handle);
    if (!menu)
        return false;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return false;
        *place = {menu, item};
        return true;
    }
    return findByCommand(menu, item, place);
}

// Bits that only steer a call, such as MF_BYPOSITION, are masked out so that they never show up in
// a stored item's state.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                            MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP;

} // namespace

const std::vector<MenuItem> *Items(HMENU handle) {
    Menu *menu = find(handle);
    return menu ? &menu->items : nullptr;
}

bool IsMenu(HMENU handle) {
    return find(handle) != nullptr;
}

size_t LiveMenuCount() {
    return registry().menus.size();
}

void DestroyAllMenus() {
    registry().menus.clear();
}

} // namespace platform::menus

using namespace platform::menus;

HMENU WINAPI CreateMenu(void) {
    return create();
}

HMENU WINAPI CreatePopupMenu(void) {
    return create();
}

BOOL WINAPI AppendMenuA(HMENU handle, UINT flags, UINT_PTR idNewItem, LPCSTR text) {
    Menu *menu = find(handle);
    if (!menu || (flags & MF_OWNERDRAW))
        return FALSE;
    MenuItem item;
    item.flags = flags & kKeptFlags;
    item.id = idNewItem;
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idNewItem);
        // The popup must be live and not the menu itself. Longer loops pass this test and are
        // bounded by the depth limit in findByCommand and the erase order in destroy.
        if (!find(item.popup) || item.popup == handle)
            return FALSE;
    }
    if (!(flags & MF_SEPARATOR) && text)
        item.text = text;
    menu->items.push_back(std::move(item));
    return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU handle, UINT position, UINT flags) {
    ItemPlace place;
    if (!locate(handle, position, flags, &place))
        return FALSE;
    place.menu->items.erase(place.menu->items.begin() + static_cast<long>(place.index));
    return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU handle, UINT position, UINT flags) {
    ItemPlace place;
    if (!locate(handle, position, flags, &place))
        return FALSE;
    // Read before the erase, which destroys the item; items after it move down one position.
    HMENU popup = place.item()->popup;
    place.menu->items.erase(place.menu->items.begin() + static_cast<long>(place.index));
    if (popup)
        destroy(popup);
    return TRUE;
}

BOOL WINAPI DestroyMenu(HMENU handle) {
    if (!find(handle))
        return FALSE;
    destroy(handle);
    return TRUE;
}

int WINAPI GetMenuItemCount(HMENU handle) {
    Menu *menu = find(handle);
    // -1 sets an unknown handle apart from a live menu with no items, which gives 0.
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

int WINAPI GetMenuStringA(HMENU handle, UINT item, LPSTR text, int maxCount, UINT flags) {
    ItemPlace place;
    if (!locate(handle, item, flags, &place))
        return 0;
    const std::string &label = place.item()->text;
    // Without a buffer the call only measures: the result is the full length, not counting the
    // terminator.
    if (!text)
        return static_cast<int>(label.size());
    if (maxCount <= 0)
        return 0;
    // One byte is kept for the terminator: with maxCount 5, "Options" is cut to "Opti" and the
    // result is 4.
    size_t copied = std::min(label.size(), static_cast<size_t>(maxCount - 1));
    memcpy(text, label.data(), copied);
    text[copied] = '\0';
    return static_cast<int>(copied);
}

HMENU WINAPI GetSubMenu(HMENU handle, int position) {
    Menu *menu = find(handle);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return nullptr;
    return menu->items[position].popup;
}

UINT WINAPI GetMenuItemID(HMENU handle, int position) {
    Menu *menu = find(handle);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return static_cast<UINT>(-1);
    const MenuItem &item = menu->items[position];
    return item.popup ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

UINT WINAPI GetMenuState(HMENU handle, UINT item, UINT flags) {
    ItemPlace place;
    if (!locate(handle, item, flags, &place))
        return static_cast<UINT>(-1);
    const MenuItem *found = place.item();
    if (found->popup) {
        // A popup reports its item count in the high byte, as on Windows.
        UINT count = static_cast<UINT>(Items(found->popup)->size());
        // A popup with 3 items and only MF_POPUP (0x10) set gives 0x310.
        return (count << 8) | (found->flags & 0xFF);
    }
    return found->flags;
}

DWORD WINAPI CheckMenuItem(HMENU handle, UINT item, UINT check) {
    ItemPlace place;
    if (!locate(handle, item, check, &place))
        return static_cast<DWORD>(-1);
    MenuItem *found = place.item();
    DWORD previous = found->flags & MF_CHECKED;
    // The same argument carries the lookup mode and the new state, so only its MF_CHECKED bit is
    // taken; leaving that bit out unchecks the item.
    found->flags = (found->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL WINAPI EnableMenuItem(HMENU handle, UINT item, UINT enable) {
    ItemPlace place;
    // -1 rather than FALSE, since 0 is a valid answer: the item was enabled before.
    if (!locate(handle, item, enable, &place))
        return -1;
    MenuItem *found = place.item();
    UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    found->flags =
        (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}
