// The framework window's procedure, its size and paint handlers and the
// frame-rate timer.
#pragma once

#include "framework/services.h"

#include <windows.h>

// Exit code of a run ended by AUTOKILL.
#define D3DFE_AUTOKILL_EXIT_CODE 555

LRESULT CALLBACK D3DFEWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Every 2000 ms: the frames counted since the last call become framesPerSecond.
void CALLBACK D3DFETimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
// Shows the last frame, or the paused message on black, while no frames are rendered.
void D3DFEPaint(HWND window);
// Limits a proposed window rectangle (screen coordinates) to the client size
// limits and to the current driver's video memory; the top-left corner stays.
void D3DFEHandleWM_SIZING(RECT *rect);
// Minimising, restoring and resizing; always 1, the message result in *result.
int D3DFEHandleWM_SIZE(LRESULT *result, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
