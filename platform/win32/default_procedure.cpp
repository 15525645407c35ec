// DefWindowProcA: the defaults the system gives the messages a program does
// not handle itself.
#include "platform/win32/menu_bar.h"
#include "platform/win32/window_table.h"

#include <windows.h>

using namespace platform::win32;

namespace {

LRESULT SystemCommand(HWND window, WPARAM command) {
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessageA(window, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        MinimizeWindowRecord(window);
        break;
    case SC_RESTORE:
        RestoreWindowRecord(window);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        // Painting validates the window.
        if (Window *record = FindWindowRecord(window))
            record->needsPaint = false;
        return 0;
    case WM_SYSCOMMAND:
        return SystemCommand(window, wParam);
    case WM_SYSCHAR:
        // Alt+letter opens the menu whose underlined letter it is.
        OpenMenuOfMnemonic(window, static_cast<int>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window like its close button.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default:
        return 0;
    }
}
