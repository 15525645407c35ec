// The framework window's procedure: the application sees every message first.
#include "framework/window/window_procedure.h"

#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/startup.h"

// Provisional until the window procedure lands: the end of the program
// (destruction and the close command); every other message goes to the
// default procedure.
LRESULT CALLBACK D3DFEWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(ShellState.autoKillFired == 1 ? D3DFE_AUTOKILL_EXIT_CODE : 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            ShellState.notReady = 1;
            D3DFEShutDown();
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CALLBACK D3DFETimerProc(HWND window, UINT message, UINT_PTR id, DWORD time) {
    ShellStateRecord &s = ShellState;
    if (s.renderingActive == 1 && s.notReady == 0 && s.minimized == 0) {
        s.framesPerSecond = (int)((unsigned)s.framesSinceTimer * 1000u / D3DFE_TIMER_PERIOD);
        s.framesSinceTimer = 0;
    } else {
        s.framesPerSecond = 0;
        s.framesSinceTimer = 0;
    }
}
