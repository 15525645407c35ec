// The framework window's procedure: the application sees every message first,
// then the framework turns window events into changes of its state.
#include "framework/window/window_procedure.h"

#include "framework/direct3d_setup.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/services.h"
#include "framework/window/commands.h"
#include "framework/window/fitting.h"

#include <stdio.h>

// How long to wait between tests of the cooperative level after a desktop change.
#define D3DFE_COOPERATIVE_LEVEL_WAIT 2000

// Full screen on a driver that cannot render in a window and without a back
// buffer, the menus need the normal cooperative level to be seen.
static void D3DFESetMenuCooperativeLevel(DWORD flags) {
    ShellStateRecord &s = ShellState;
    if (s.drivers[s.driverIndex].canRenderWindowed || s.bufferingMode != 1 || !s.directDraw)
        return;
    // WM_SIZE and WM_MOVE sent during the call reach D3DFEWindowProc before it returns, and both
    // are ignored there while internalChange is set.
    int outer = D3DFEBeginInternalChange();
    HRESULT result = s.directDraw->SetCooperativeLevel(s.window, flags);
    D3DFEEndInternalChange(outer);
    if (FAILED(result))
        OutputDebugStringA(
            "Kalvex *WARNING* : SetCooperativeLevel() failed in D3DFEWindowProc()\n");
}

// The desktop's display mode changed (wParam depth, lParam width and height).
static void D3DFEHandleDisplayChange(WPARAM wParam, LPARAM lParam) {
    ShellStateRecord &s = ShellState;
    // While full screen is showing, the new mode is not recorded, so screenWidth, screenHeight and
    // screenBpp keep their earlier values.
    if (s.fullScreen == 1 && s.minimized == 0)
        return;
    // D3DFEHandleWM_SIZE reads this on restore and then rebuilds even for a window on a 16-bit or
    // deeper desktop.
    s.displayChanged = 1;
    s.screenWidth = LOWORD(lParam);
    s.screenHeight = HIWORD(lParam);
    s.screenBpp = (DWORD)wParam;
    if (!s.fullScreen && s.screenBpp < 16) {
        // Both flags are set before the box opens, because MessageBoxA runs its own message loop
        // and this window keeps getting messages. WM_PAINT then shows the paused message, as it
        // also does after Cancel.
        s.notReady = 1;
        s.renderingActive = 0;
        snprintf(s.messageBuffer, sizeof(s.messageBuffer),
                 "This color depth (%u bpp) is not supported by any 3D device. Exiting program.\n",
                 (unsigned)s.screenBpp);
        if (MessageBoxA(s.window, s.messageBuffer, s.caption, MB_OKCANCEL | MB_ICONERROR) == IDOK)
            D3DFEShutDown();
        return;
    }
    // A minimised window is rebuilt when it is restored.
    if (s.minimized == 1)
        return;
    if (s.directDraw) {
        for (;;) {
            HRESULT result = s.directDraw->TestCooperativeLevel();
            // DDERR_WRONGMODE ends the wait too: it reports that the display mode differs from the
            // one the surfaces were made for, which the rebuild below deals with.
            if (result == DD_OK || result == DDERR_WRONGMODE)
                break;
            OutputDebugStringA("Kalvex : Waiting for cooperative level\n");
            Sleep(D3DFE_COOPERATIVE_LEVEL_WAIT);
        }
    }
    OutputDebugStringA("Kalvex : GDI Resolution has changed, recreating D3D\n");
    D3DFEReconfigure(D3DFECurrentChoice(), 0);
}

// The proposed rectangle is replaced by the window's current one.
static void D3DFEKeepWindowRect(HWND window, LPARAM lParam) {
    // For WM_SIZING and WM_MOVING, lParam points to the drag rectangle that Windows applies on
    // return, so writing the current one back cancels the drag step.
    GetWindowRect(window, (RECT *)lParam);
}

static LRESULT D3DFEHandleSysCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Windows uses the low four bits itself, so they are masked off: 0xF022 becomes 0xF020,
    // SC_MINIMIZE.
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
        // Set before DefWindowProcA minimises the window, so the WM_MOVE to the off-screen
        // position does not overwrite frameLeft and frameTop.
        ShellState.minimized = 1;
        break;
    case SC_CLOSE:
        ShellState.notReady = 1;
        D3DFEShutDown();
        break;
    case SC_SCREENSAVE:
    case SC_MONITORPOWER:
        // Neither the screen saver nor monitor power-off starts while we have focus.
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK D3DFEWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ShellStateRecord &s = ShellState;
    // Nothing it returns is used, so the application cannot keep a message from the framework.
    AppWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(s.autoKillFired == 1 ? D3DFE_AUTOKILL_EXIT_CODE : 0);
        return 0;
    case WM_MOVE:
        if (!s.fullScreen && !s.minimized && !s.internalChange && !s.notReady) {
            RECT rect;
            GetWindowRect(window, &rect);
            s.frameLeft = rect.left;
            s.frameTop = rect.top;
        }
        return 0;
    case WM_SIZE:
        if (!s.internalChange) {
            LRESULT result = 0;
            // A WM_PAINT that arrives during the rebuild is answered by D3DFEPaint.
            s.notReady = 1;
            D3DFEHandleWM_SIZE(&result, window, message, wParam, lParam);
            s.notReady = 0;
        }
        return 0;
    case WM_PAINT:
        if (s.notReady == 1)
            D3DFEPaint(window);
        // D3DFEPaint draws through GetDC or a blit, which leaves the update region as it was.
        // DefWindowProcA validates it; without that WM_PAINT would keep coming.
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_QUIT:
        OutputDebugStringA("Kalvex : Exiting...\n");
        return 0;
    case WM_ACTIVATEAPP:
        // With rendering stopped, notReady stays as it is, so switching back to the program does
        // not clear it.
        if (s.renderingActive == 1)
            s.notReady = wParam ? 0 : 1;
        return 0;
    case WM_DISPLAYCHANGE:
        D3DFEHandleDisplayChange(wParam, lParam);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_COMMAND:
        // The low word is the command id for menu items and accelerators alike.
        if (D3DFEHandleCommand(LOWORD(wParam)))
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        return D3DFEHandleSysCommand(window, message, wParam, lParam);
    case WM_ENTERMENULOOP:
        if (s.fullScreen) {
            // The cooperative level comes first, then the GDI surface is shown and the cursor
            // freed, so the menu can be seen and reached.
            D3DFESetMenuCooperativeLevel(DDSCL_NORMAL);
            D3DFEShowGDI();
            ClipCursor(NULL);
            D3DFEShowCursor(TRUE);
        }
        return 0;
    case WM_EXITMENULOOP:
        if (s.fullScreen) {
            D3DFESetMenuCooperativeLevel(DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
            s.reclipCursor = 1;
            D3DFEShowCursor(FALSE);
        }
        return 0;
    case WM_SIZING:
        if ((s.preferences & D3DFE_FIXED_WINDOW) || s.fullScreen == 1)
            D3DFEKeepWindowRect(window, lParam);
        else
            D3DFEHandleWM_SIZING((RECT *)lParam);
        return 0;
    case WM_MOVING:
        if (s.fullScreen == 1)
            D3DFEKeepWindowRect(window, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CALLBACK D3DFETimerProc(HWND window, UINT message, UINT_PTR id, DWORD time) {
    ShellStateRecord &s = ShellState;
    if (s.renderingActive == 1 && s.notReady == 0 && s.minimized == 0) {
        // Multiplying first keeps precision: 90 frames in 2000 ms give 90000 / 2000 = 45.
        // Fractions are dropped, so 91 frames also give 45.
        s.framesPerSecond = (int)((unsigned)s.framesSinceTimer * 1000u / D3DFE_TIMER_PERIOD);
        s.framesSinceTimer = 0;
    } else {
        s.framesPerSecond = 0;
        // Frames counted before a pause are discarded, so they do not inflate the first rate after
        // it.
        s.framesSinceTimer = 0;
    }
}
