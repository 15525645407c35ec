// The framework window's procedure and the frame-rate timer.
#pragma once

#include <windows.h>

// Frame-rate timer identifier and period.
#define D3DFE_TIMER_ID 99
#define D3DFE_TIMER_PERIOD 2000
// Exit code of a run ended by AUTOKILL.
#define D3DFE_AUTOKILL_EXIT_CODE 555

LRESULT CALLBACK D3DFEWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Every 2000 ms: the frames counted since the last call become framesPerSecond.
void CALLBACK D3DFETimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
