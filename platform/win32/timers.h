// Timers: a due timer becomes a WM_TIMER when the queue has nothing else;
// DispatchMessageA runs its TIMERPROC.
#pragma once

#include <windows.h>

namespace platform::win32 {

// The WM_TIMER of the earliest due timer of `window` (any window when null);
// false when none is due. The timer then waits its period again.
bool TakeDueTimer(HWND window, MSG *message);
// Milliseconds until the next timer is due (0 when one is; a very large
// number without timers).
int MillisecondsToNextTimer();
// True when `procedure` is the procedure of the live timer `id` of `window`.
bool IsTimerProcedure(HWND window, UINT_PTR id, TIMERPROC procedure);
void ForgetTimers(HWND window);
void ResetTimers();

} // namespace platform::win32
