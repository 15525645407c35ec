// Interactive sizing and size changes of the framework window.
#include "framework/window/window_procedure.h"

#include "framework/direct3d_setup.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/window/fitting.h"

// The client size kept within the window's limits.
static void D3DFEClampClientSize(DWORD *width, DWORD *height) {
    ShellStateRecord &s = ShellState;
    if (*width < s.minWindowWidth)
        *width = s.minWindowWidth;
    if (*width > s.maxWindowWidth)
        *width = s.maxWindowWidth;
    if (*height < s.minWindowHeight)
        *height = s.minWindowHeight;
    if (*height > s.maxWindowHeight)
        *height = s.maxWindowHeight;
}

// Shrinks the longer side until `bits` per pixel over w x h fit in `memory`;
// `needed` is the bytes the size takes now.
static void D3DFEShrinkToMemory(DWORD *width, DWORD *height, DWORD needed, DWORD memory,
                                DWORD bits) {
    if (needed <= memory)
        return;
    if (*width > *height) {
        if (bits * *height != 0)
            *width = memory * 8 / (bits * *height);
    } else if (bits * *width != 0) {
        *height = memory * 8 / (bits * *width);
    }
}

static DWORD D3DFEBytesFor(DWORD width, DWORD height, DWORD bits) {
    return bits * height * width / 8;
}

void D3DFEHandleWM_SIZING(RECT *rect) {
    ShellStateRecord &s = ShellState;
    DWORD w = (DWORD)(rect->right - rect->left) - s.borderWidth + 1;
    DWORD h = (DWORD)(rect->bottom - rect->top) - s.borderHeight + 1;
    D3DFEClampClientSize(&w, &h);

    const DriverInfo &driver = s.drivers[s.driverIndex];
    DWORD d = s.screenBpp;
    DWORD z = s.devices[s.driverIndex][s.deviceIndex].zFormats[s.zFormatIndex].dwZBufferBitDepth;
    if (driver.sharedVideoMemory) {
        if (s.zBufferOn == 1)
            D3DFEShrinkToMemory(&w, &h, D3DFEBytesFor(w, h, z) + D3DFEBytesFor(w, h, d),
                                driver.freeFrameBufferMemory, z + d);
        else
            D3DFEShrinkToMemory(&w, &h, D3DFEBytesFor(w, h, d), driver.freeFrameBufferMemory, d);
    } else {
        if (s.zBufferOn == 1)
            D3DFEShrinkToMemory(&w, &h, D3DFEBytesFor(w, h, z), driver.freeZBufferMemory, z);
        D3DFEShrinkToMemory(&w, &h, D3DFEBytesFor(w, h, d), driver.freeFrameBufferMemory, d);
    }
    // The minimum wins over the memory limit.
    D3DFEClampClientSize(&w, &h);

    rect->right = rect->left + (LONG)(s.borderWidth + w - 1);
    rect->bottom = rect->top + (LONG)(s.borderHeight + h - 1);
}

// Logged, with a box, when a rebuild for a new size fails; the program then ends.
#define D3DFE_SIZE_REBUILD_FAILED                                                                  \
    "Kalvex *ERROR* : D3DFEInitialiseDirect3D() failed in D3DFEHandleWM_SIZE().\n"

int D3DFEHandleWM_SIZE(LRESULT *result, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ShellStateRecord &s = ShellState;
    *result = 0;
    if (wParam == SIZE_MINIMIZED) {
        s.minimized = 1;
        *result = DefWindowProcA(window, message, wParam, lParam);
        return 1;
    }
    if (s.minimized == 1) {
        *result = DefWindowProcA(window, message, wParam, lParam);
        s.minimized = 0;
        // Only a changed desktop, a full screen or an 8-bit desktop needs a rebuild.
        if (s.displayChanged != 1 && s.fullScreen != 1 && s.screenBpp != 8)
            return 1;
        D3DFEChoice choice = D3DFECurrentChoice();
        if (!D3DFECheckChoice(&choice, 0))
            return 1;
        D3DFERebuild(&choice, D3DFE_SIZE_REBUILD_FAILED);
        return 1;
    }
    if (s.fullScreen)
        return 1;
    s.windowWidth = LOWORD(lParam);
    s.windowHeight = HIWORD(lParam);
    RECT rect;
    GetWindowRect(window, &rect);
    s.frameLeft = rect.left;
    s.frameTop = rect.top;
    s.frameWidth = (DWORD)(rect.right - rect.left);
    s.frameHeight = (DWORD)(rect.bottom - rect.top);
    // No check: WM_SIZING has already limited the size.
    s.renderingActive = 0;
    D3DFEChoice choice = D3DFECurrentChoice();
    D3DFERebuild(&choice, D3DFE_SIZE_REBUILD_FAILED);
    return 1;
}
