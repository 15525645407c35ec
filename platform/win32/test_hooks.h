// What tests reset and observe in the window layer; each function lives with
// the state it touches.
#pragma once

#include <windows.h>

namespace platform::win32 {

void ResetRegistry();
void ResetModules();
void ResetWindows(); // windows, classes, queue, timers, activation
void ResetCursor();
void ResetAccelerators();
void ResetGdi();
void ResetMessageBoxes(bool testing);

int CursorDisplayCount();
// The rectangle the mouse is confined to; false when it is free.
bool CursorClipRect(RECT *rect);

} // namespace platform::win32
