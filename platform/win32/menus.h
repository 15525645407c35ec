// Menu objects behind HMENU: what the Win32 menu functions keep and what the
// menu bar draws from. A popup's handle doubles as its item identifier, as on
// Windows, so handles are small numbers above the 16-bit command range.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::menus {

struct MenuItem {
    UINT flags = 0;   // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED ...
    UINT_PTR id = 0;  // command id, or the popup's handle for MF_POPUP
    std::string text; // with '&' marking the mnemonic and '\t' before the key label
    HMENU popup = nullptr;
};

// The items of a menu, or null for a handle that names no menu.
const std::vector<MenuItem> *Items(HMENU menu);

// True while the handle names a live menu.
bool IsMenu(HMENU menu);

// The number of live menus (lets tests see that nothing leaks).
size_t LiveMenuCount();

// Destroys every menu (a fresh machine for tests).
void DestroyAllMenus();

} // namespace platform::menus
