// The thread's message queue: posted messages, the quit flag, paint and
// timer messages, and the keyboard state as of the last message taken.
#pragma once

#include <windows.h>

namespace platform::win32 {

// Key messages carry the modifiers held when the key went down; taking the
// message makes them the current keyboard state (what accelerators test).
void PostKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned modifiers);
unsigned CurrentKeyModifiers();

// Idle waits so far: PeekMessageA found nothing twice without a picture
// shown in between and waited for the next event.
int IdleWaitCount();

// Drops the posted messages and timers of a window being destroyed.
void ForgetWindowMessages(HWND window);
void ResetMessageQueue();

} // namespace platform::win32
