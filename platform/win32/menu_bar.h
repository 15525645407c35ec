// The window's menu bar in use: the window layer hands it the user's keys
// and mouse events first. While the bar is in use it takes them all, so the
// program's own loop keeps running between events (it gets no input
// meanwhile, as under the system's menu loop).
#pragma once

#include "platform/host/events.h"

#include <windows.h>

namespace platform::win32 {

// True when the bar took the event (the program does not see it).
bool MenuBarTakesEvent(const host::Event &event);

// Alt+letter (WM_SYSCHAR reaching the default procedure): enters the bar
// with the menu whose underlined letter it is open; false when no title has
// that letter.
bool OpenMenuOfMnemonic(HWND window, int character);

// Draws the window's strip again (after a change of the bar or the size).
void RefreshMenuBar(HWND window);

// The window's menu while it is alive (a destroyed one counts as none).
HMENU LiveMenuOf(HWND window);
// Detaches a menu destroyed while attached (the client area takes the strip
// back); returns the live menu.
HMENU DetachDestroyedMenu(HWND window);

// The window goes away: a bar in use on it stops without messages.
void ForgetMenuBar(HWND window);
void ResetMenuBar();

} // namespace platform::win32
