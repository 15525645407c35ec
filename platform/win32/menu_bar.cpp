// The window's menu bar: attaching a menu to a window and asking for it back.
// The window layer turns the change into the new client area under the bar.
#include "platform/win32/menus.h"
#include "platform/win32/window_table.h"

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
    if (!platform::win32::FindWindowRecord(window))
        return FALSE;
    if (menu && !platform::menus::IsMenu(menu))
        return FALSE;
    platform::win32::ChangeWindowMenu(window, menu);
    return TRUE;
}

HMENU WINAPI GetMenu(HWND window) {
    const platform::win32::Window *record = platform::win32::FindWindowRecord(window);
    return record ? record->menu : nullptr;
}

BOOL WINAPI DrawMenuBar(HWND window) {
    const platform::win32::Window *record = platform::win32::FindWindowRecord(window);
    return record && record->menu ? TRUE : FALSE;
}
