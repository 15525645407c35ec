// The framework's menu and accelerator commands.
#include "framework/window/commands.h"

#include "framework/direct3d_setup.h"
#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/window/capture.h"
#include "framework/window/fitting.h"
#include "framework/window/menus.h"

#include <stdio.h>

// The lists may grow with the tables only while they stay clear of each other.
static_assert(D3DFE_CMD_DRIVER_LAST < D3DFE_CMD_DEVICE_BASE, "driver ids reach the devices");
// The buffering base itself is not a command: the handler tests id > base, and the menu uses base
// + 1 to base + 3. The last format id may therefore equal the base, which is why this test is <=
// and not <.
static_assert(D3DFE_CMD_ZFORMAT_LAST <= D3DFE_CMD_BUFFERING_BASE, "format ids reach buffering");

// With the format command the rebuild keeps the chosen format; -1 = take the check's.
static void D3DFEReconfigureWithFormat(D3DFEChoice choice, int fromModesMenu, int keptFormat) {
    // The choice is a by-value copy that the check overwrites only when it accepts, so a refusal
    // returns before anything is rebuilt and the caller's record stays as it was.
    if (!D3DFECheckChoice(&choice, fromModesMenu))
        return;
    if (keptFormat >= 0)
        choice.zFormat = keptFormat;
    D3DFERebuild(&choice, NULL);
}

void D3DFEReconfigure(D3DFEChoice choice, int fromModesMenu) {
    D3DFEReconfigureWithFormat(choice, fromModesMenu, -1);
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
        // Any mode other than 1 or 2 is logged as "TB". In a window the text stays empty, because
        // buffering applies to the full-screen chain only.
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
    D3DFEChoice choice = D3DFECurrentChoice();
    if (id >= D3DFE_CMD_DRIVER_BASE && id <= D3DFE_CMD_DRIVER_LAST) {
        int driver = id - D3DFE_CMD_DRIVER_BASE;
        if (driver == s.driverIndex || driver >= s.driverCount)
            return TRUE;
        // The new format index goes into the shared state first and the choice is read again
        // afterwards, so the request does not carry the index from the snapshot taken on entry.
        s.zFormatIndex = D3DFEChooseZFormat(driver, s.deviceIndex);
        choice = D3DFECurrentChoice();
        // A driver other than the current one makes D3DFECheckChoice replace the mode and device
        // with that driver's default mode and preferred device, so the current ones can stay in
        // the request.
        choice.driver = driver;
        D3DFEReconfigure(choice, 0);
    } else if (id >= D3DFE_CMD_DEVICE_BASE && id <= D3DFE_CMD_DEVICE_LAST) {
        int device = id - D3DFE_CMD_DEVICE_BASE;
        if (device == s.deviceIndex || device >= s.deviceCount[s.driverIndex])
            return TRUE;
        s.zFormatIndex = D3DFEChooseZFormat(s.driverIndex, device);
        choice = D3DFECurrentChoice();
        choice.device = device;
        D3DFEReconfigure(choice, 0);
    } else if (id >= D3DFE_CMD_ZFORMAT_BASE && id <= D3DFE_CMD_ZFORMAT_LAST) {
        int zFormat = id - D3DFE_CMD_ZFORMAT_BASE;
        if (zFormat == s.zFormatIndex ||
            zFormat >= s.devices[s.driverIndex][s.deviceIndex].zFormatCount)
            return TRUE;
        choice.zFormat = zFormat;
        D3DFEReconfigureWithFormat(choice, 0, zFormat);
    } else if (id > D3DFE_CMD_BUFFERING_BASE && id <= D3DFE_CMD_BUFFERING_LAST) {
        // The offset from the base is the buffering mode itself, so base + 2 gives 2, double
        // buffering; there is no index to look up.
        int buffering = id - D3DFE_CMD_BUFFERING_BASE;
        if (buffering == s.bufferingMode)
            return TRUE;
        choice.buffering = buffering;
        D3DFEReconfigure(choice, 0);
    } else if (id >= D3DFE_CMD_MODE_BASE && id <= D3DFE_CMD_MODE_LAST) {
        // The current mode rebuilds as well.
        int mode = id - D3DFE_CMD_MODE_BASE;
        if (mode >= s.modeCount[s.driverIndex])
            return TRUE;
        choice.mode = mode;
        // The 1 marks a pick from the Modes menu: in a window the check then sizes the window to
        // the mode, or offers full screen when the depth differs or memory is short.
        D3DFEReconfigure(choice, 1);
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL D3DFEHandleCommand(WORD id) {
    ShellStateRecord &s = ShellState;
    D3DFEChoice choice;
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
        // Only a driver that can flip without waiting for the retrace has a choice here. Otherwise
        // the command is swallowed without effect. The toggle needs no rebuild, just a new check
        // mark.
        if (s.drivers[s.driverIndex].caps.dwCaps2 & DDCAPS2_FLIPNOVSYNC) {
            s.vsync = !s.vsync;
            D3DFEUpdateMenus();
        }
        return TRUE;
    case D3DFE_CMD_ZBUFFER:
        // A locked setting still returns TRUE: the id belongs to the framework even when the
        // preferences forbid the change, and the accelerator can send it without a menu item.
        if (s.preferences & (D3DFE_FORCE_ZBUFFER | D3DFE_LOCK_ZBUFFER | D3DFE_NO_MENU))
            return TRUE;
        s.zFormatIndex = D3DFEChooseZFormat(s.driverIndex, s.deviceIndex);
        choice = D3DFECurrentChoice();
        choice.zBuffer = !s.zBufferOn;
        D3DFEReconfigure(choice, 0);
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
        choice = D3DFECurrentChoice();
        choice.fullScreen = s.fullScreen == 1 ? 0 : 1;
        D3DFEReconfigure(choice, 0);
        return TRUE;
    }
    // The fixed commands are matched above; what is left may be a table entry, whose id is a base
    // plus an index.
    return D3DFEHandleSelection(id);
}
