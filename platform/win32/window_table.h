// The window layer's records of window classes and windows, shared by the
// files of platform/win32 (windows, messages, GDI, menus).
#pragma once

#include "platform/host/window.h"

#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {

struct WindowClass {
    std::string name;
    WNDPROC procedure = nullptr;
    UINT style = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
};

struct Window {
    HWND handle = nullptr;
    std::string className;
    WNDPROC procedure = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    HMENU menu = nullptr;
    RECT rect{}; // outer rectangle on the desktop (with the frame), in window mode
    bool visible = false;
    bool minimized = false;
    bool needsPaint = false;
    bool destroying = false;
};

Window *FindWindowRecord(HWND window);
WindowClass *ClassOfWindow(const Window &window);
// Every live window, oldest first.
std::vector<HWND> AllWindows();

int MenuHeightOf(const Window &window);
// The window manager's frame around a window with a caption (none around
// one without, nor in full screen).
host::FrameExtents FrameOf(const Window &window);
host::WindowGeometry GeometryOf(const Window &window);

// Calls the window's procedure (0 if the window is gone).
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The client size as WM_SIZE's lParam.
LPARAM ClientSizeParam(HWND window);
// The client area's top-left corner on the desktop as WM_MOVE's lParam.
LPARAM ClientOriginParam(HWND window);

// Minimises or restores the window as the system does, with the WM_SIZE that
// follows.
void MinimizeWindowRecord(HWND window);
void RestoreWindowRecord(HWND window);

// Attaches a menu bar to the window (or removes it with null): the outer
// rectangle stays, the client area shrinks or grows under the bar, and
// WM_SIZE and WM_MOVE are delivered before it returns.
void ChangeWindowMenu(HWND window, HMENU menu);

} // namespace platform::win32
