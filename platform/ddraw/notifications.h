// What DirectDraw does when the window layer tells it about the desktop and
// focus (its DisplayNotifications), so that surfaces are lost as they are on
// Windows.
#pragma once

#include <windows.h>

namespace platform::ddraw {

// The exclusive full-screen window lost the focus (Alt+Tab, deactivation):
// every surface of its DirectDraw object is lost.
void OnWindowDeactivated(HWND window);
// The exclusive full-screen window has the focus again: its DirectDraw object
// gets its display mode back, so that its lost surfaces can be restored.
void OnWindowActivated(HWND window);
// The desktop's display mode changed: every surface of every DirectDraw
// object is lost.
void OnDisplayChanged();

} // namespace platform::ddraw
