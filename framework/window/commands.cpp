// The framework's menu and accelerator commands.
#include "framework/window/commands.h"

#include "framework/direct3d_setup.h"
#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/startup.h"
#include "framework/window/capture.h"
#include "framework/window/fitting.h"
#include "framework/window/menus.h"

#include <stdio.h>

// Command ranges: one id per driver, device, depth format, buffering mode and display mode.
#define D3DFE_CMD_DRIVER_FIRST 29810
#define D3DFE_CMD_DRIVER_LAST 29814
#define D3DFE_CMD_DEVICE_FIRST 29820
#define D3DFE_CMD_DEVICE_LAST 29824
#define D3DFE_CMD_ZFORMAT_FIRST 39811
#define D3DFE_CMD_ZFORMAT_LAST 39818
#define D3DFE_CMD_BUFFERING_FIRST 39820
#define D3DFE_CMD_BUFFERING_LAST 39822
#define D3DFE_CMD_MODE_FIRST 49810
#define D3DFE_CMD_MODE_LAST 49861

// With the format command the rebuild keeps the chosen format; -1 = take the check's.
static void D3DFEReconfigureWithFormat(int driver, int fullScreen, int mode, int zBuffer,
                                       int zFormat, int buffering, int device, int fromModesMenu,
                                       int keptFormat) {
    if (!D3DFECheckRenderingVariables(&driver, &fullScreen, &mode, &zBuffer, &zFormat, &buffering,
                                      &device, fromModesMenu))
        return;
    if (keptFormat >= 0)
        zFormat = keptFormat;
    D3DFEReleaseAll();
    if (!D3DFEInitialiseDirect3D(driver, fullScreen, mode, zBuffer, buffering, device, zFormat))
        D3DFEShutDown();
}

void D3DFEReconfigure(int driver, int fullScreen, int mode, int zBuffer, int zFormat, int buffering,
                      int device, int fromModesMenu) {
    D3DFEReconfigureWithFormat(driver, fullScreen, mode, zBuffer, zFormat, buffering, device,
                               fromModesMenu, -1);
}

void D3DFELogStatus(void) {
    ShellStateRecord &s = ShellState;
    DWORD width = s.windowWidth, height = s.windowHeight, bpp = s.screenBpp;
    const char *buffering = "";
    if (s.fullScreen) {
        const DisplayMode &mode = s.modes[s.driverIndex][s.modeIndex];
        width = mode.width;
        height = mode.height;
        bpp = mode.bpp;
        buffering = s.bufferingMode == 1 ? "SB" : s.bufferingMode == 2 ? "DB" : "TB";
    }
    snprintf(s.messageBuffer, sizeof(s.messageBuffer), "%ux%ux%u  %s  %s   %d fps\n",
             (unsigned)width, (unsigned)height, (unsigned)bpp, s.zBufferOn == 1 ? "Z" : " ",
             buffering, s.framesPerSecond);
    OutputDebugStringA(s.messageBuffer);
}

static int D3DFEChooseZFormat(int driver, int device) {
    return D3DFEChooseZBufferFormat(driver, device,
                                    (ShellState.preferences & D3DFE_STENCIL) ? TRUE : FALSE);
}

// Ids for table entries that do not exist on this machine are ignored.
static BOOL D3DFEHandleSelection(WORD id) {
    ShellStateRecord &s = ShellState;
    if (id >= D3DFE_CMD_DRIVER_FIRST && id <= D3DFE_CMD_DRIVER_LAST) {
        int driver = id - D3DFE_CMD_DRIVER_FIRST;
        if (driver == s.driverIndex || driver >= s.driverCount)
            return TRUE;
        s.zFormatIndex = D3DFEChooseZFormat(driver, s.deviceIndex);
        D3DFEReconfigure(driver, s.fullScreen, s.modeIndex, s.zBufferOn, s.zFormatIndex,
                         s.bufferingMode, s.deviceIndex, 0);
    } else if (id >= D3DFE_CMD_DEVICE_FIRST && id <= D3DFE_CMD_DEVICE_LAST) {
        int device = id - D3DFE_CMD_DEVICE_FIRST;
        if (device == s.deviceIndex || device >= s.deviceCount[s.driverIndex])
            return TRUE;
        s.zFormatIndex = D3DFEChooseZFormat(s.driverIndex, device);
        D3DFEReconfigure(s.driverIndex, s.fullScreen, s.modeIndex, s.zBufferOn, s.zFormatIndex,
                         s.bufferingMode, device, 0);
    } else if (id >= D3DFE_CMD_ZFORMAT_FIRST && id <= D3DFE_CMD_ZFORMAT_LAST) {
        int zFormat = id - D3DFE_CMD_ZFORMAT_FIRST;
        if (zFormat == s.zFormatIndex ||
            zFormat >= s.devices[s.driverIndex][s.deviceIndex].zFormatCount)
            return TRUE;
        D3DFEReconfigureWithFormat(s.driverIndex, s.fullScreen, s.modeIndex, s.zBufferOn, zFormat,
                                   s.bufferingMode, s.deviceIndex, 0, zFormat);
    } else if (id >= D3DFE_CMD_BUFFERING_FIRST && id <= D3DFE_CMD_BUFFERING_LAST) {
        int buffering = id - (D3DFE_CMD_BUFFERING_FIRST - 1);
        if (buffering == s.bufferingMode)
            return TRUE;
        D3DFEReconfigure(s.driverIndex, s.fullScreen, s.modeIndex, s.zBufferOn, s.zFormatIndex,
                         buffering, s.deviceIndex, 0);
    } else if (id >= D3DFE_CMD_MODE_FIRST && id <= D3DFE_CMD_MODE_LAST) {
        // The current mode rebuilds as well.
        int mode = id - D3DFE_CMD_MODE_FIRST;
        if (mode >= s.modeCount[s.driverIndex])
            return TRUE;
        D3DFEReconfigure(s.driverIndex, s.fullScreen, mode, s.zBufferOn, s.zFormatIndex,
                         s.bufferingMode, s.deviceIndex, 1);
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL D3DFEHandleCommand(WORD id) {
    ShellStateRecord &s = ShellState;
    switch (id) {
    case D3DFE_CMD_EXIT:
        s.notReady = 1;
        D3DFEShutDown();
        return TRUE;
    case D3DFE_CMD_SCREEN_CAPTURE:
        OutputDebugStringA("Kalvex : Screen capture occuring\n");
        D3DFEScreenCapture(s.captureDirectory);
        return TRUE;
    case D3DFE_CMD_STATUS:
        D3DFELogStatus();
        return TRUE;
    case D3DFE_CMD_VSYNC:
        if (s.drivers[s.driverIndex].caps.dwCaps2 & DDCAPS2_FLIPNOVSYNC) {
            s.vsync = !s.vsync;
            D3DFEUpdateMenus();
        }
        return TRUE;
    case D3DFE_CMD_ZBUFFER:
        if (s.preferences & (D3DFE_FORCE_ZBUFFER | D3DFE_LOCK_ZBUFFER | D3DFE_NO_MENU))
            return TRUE;
        s.zFormatIndex = D3DFEChooseZFormat(s.driverIndex, s.deviceIndex);
        D3DFEReconfigure(s.driverIndex, s.fullScreen, s.modeIndex, !s.zBufferOn, s.zFormatIndex,
                         s.bufferingMode, s.deviceIndex, 0);
        return TRUE;
    case D3DFE_CMD_CLEAR:
        if (s.preferences & (D3DFE_FORCE_CLEAR | D3DFE_FORCE_NO_CLEAR | D3DFE_NO_MENU))
            return TRUE;
        s.clearTarget = !s.clearTarget;
        D3DFEUpdateMenus();
        return TRUE;
    case D3DFE_CMD_FULLSCREEN:
        if (s.preferences & D3DFE_NO_MENU)
            return TRUE;
        s.zFormatIndex = D3DFEChooseZFormat(s.driverIndex, s.deviceIndex);
        D3DFEReconfigure(s.driverIndex, s.fullScreen == 1 ? 0 : 1, s.modeIndex, s.zBufferOn,
                         s.zFormatIndex, s.bufferingMode, s.deviceIndex, 0);
        return TRUE;
    }
    return D3DFEHandleSelection(id);
}
