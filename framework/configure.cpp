// The application's two calls into the framework: D3DFEConfigure and D3DFEGetVariable.
#include "framework/kalvex.h"

#include "framework/shell_state.h"
#include "framework/start_choice.h"

#include <stdio.h>
#include <string.h>

// The longest paused message kept (its field has room for two more bytes).
#define D3DFE_PAUSED_MESSAGE_MAX 62

// The minimum is applied last and so wins when the limits cross: 500 with minimum 640 and maximum
// 320 becomes 320, then 640.
static DWORD D3DFEClamp(DWORD value, DWORD minimum, DWORD maximum) {
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}

// One of the "_Default..." variables; FALSE when the name is none of them.
static BOOL D3DFESetDefaultVariable(const char *name, DWORD_PTR value) {
    ShellStateRecord &s = ShellState;
    DWORD number = (DWORD)value;
    if (strcmp(name, "_DefaultPausedMessage") == 0) {
        // For this name the value carries a pointer to text. A null pointer keeps the present
        // message, yet the name still counts as handled.
        const char *text = (const char *)value;
        if (text)
            snprintf(s.pausedMessage, D3DFE_PAUSED_MESSAGE_MAX + 1, "%s", text);
    } else if (strcmp(name, "_DefaultClearColor") == 0) {
        s.clearColour = (D3DCOLOR)number;
    } else if (strcmp(name, "_DefaultWindowWidth") == 0) {
        // The limits are those in force at the time of this call; limits changed later are not
        // applied to the stored size here.
        s.windowWidth = D3DFEClamp(number, s.minWindowWidth, s.maxWindowWidth);
        s.windowSizeSet = 1;
    } else if (strcmp(name, "_DefaultWindowHeight") == 0) {
        s.windowHeight = D3DFEClamp(number, s.minWindowHeight, s.maxWindowHeight);
        s.windowSizeSet = 1;
    } else if (strcmp(name, "_DefaultScreenWidth") == 0) {
        s.defaultScreenWidth = (int)number;
        // Each screen variable is applied at once, so between setting the width and setting the
        // height the new width is applied with the old height.
        D3DFEApplyDefaultScreen();
    } else if (strcmp(name, "_DefaultScreenHeight") == 0) {
        s.defaultScreenHeight = (int)number;
        D3DFEApplyDefaultScreen();
    } else if (strcmp(name, "_DefaultScreenBPP") == 0) {
        // Any other depth is ignored and the earlier one stays, though the call still reports the
        // name as known.
        if (number == 16 || number == 24 || number == 32)
            s.defaultScreenBpp = (int)number;
        D3DFEApplyDefaultScreen();
    } else {
        return FALSE;
    }
    return TRUE;
}

// Serves two purposes: a "_Default..." name sets that one variable and the menu, accelerators and
// icon are ignored; any other name becomes the caption and the rest is taken as well.
void D3DFEConfigure(const char *name, HMENU menu, HACCEL accelerators, HICON icon,
                    DWORD_PTR value) {
    ShellStateRecord &s = ShellState;
    if (name && D3DFESetDefaultVariable(name, value))
        return;

    // The caption holds 127 characters; a longer name is cut.
    if (name)
        snprintf(s.caption, sizeof(s.caption), "%s", name);
    // A null handle means "leave as it is", so repeated calls can fill in the menu, accelerators
    // and icon one by one.
    if (menu)
        s.appMenu = menu;
    if (accelerators)
        s.accelerators = accelerators;
    if (icon)
        s.appIcon = icon;
    // Bits only accumulate: a call with 1 followed by one with 4 leaves 5, and no later call here
    // can clear a bit.
    s.preferences |= (DWORD)value;

    D3DFEApplyConfiguredPreferences();
}

// The driver index is checked first because it selects the mode count that the mode index is
// checked against.
static const DisplayMode *D3DFECurrentMode(void) {
    const ShellStateRecord &s = ShellState;
    if (s.driverIndex < 0 || s.driverIndex >= s.driverCount || s.modeIndex < 0 ||
        s.modeIndex >= s.modeCount[s.driverIndex])
        return NULL;
    return &s.modes[s.driverIndex][s.modeIndex];
}

static const GUID *D3DFECurrentDeviceGuid(void) {
    const ShellStateRecord &s = ShellState;
    if (s.driverIndex < 0 || s.driverIndex >= s.driverCount || s.deviceIndex < 0 ||
        s.deviceIndex >= s.deviceCount[s.driverIndex])
        return NULL;
    return &s.devices[s.driverIndex][s.deviceIndex].desc.deviceGUID;
}

// Handles and pointers are written at their full width so that a 64-bit build
// does not cut them; the numbers are written as 32-bit values.
void D3DFEGetVariable(int number, void *value) {
    const ShellStateRecord &s = ShellState;
    if (number <= 0)
        return;
    if (number > D3DFE_VAR_SETTING) {
        OutputDebugStringA("Kalvex *WARNING* : Invalid variable name.\n");
        return;
    }
    if (!value)
        return;

    const DisplayMode *mode = D3DFECurrentMode();
    switch (number) {
    case D3DFE_VAR_INSTANCE:
        *(HINSTANCE *)value = s.instance;
        break;
    case D3DFE_VAR_PREV_INSTANCE:
        *(HINSTANCE *)value = s.previousInstance;
        break;
    case D3DFE_VAR_WINDOW:
        *(HWND *)value = s.window;
        break;
    case D3DFE_VAR_FULLSCREEN:
        *(DWORD *)value = (DWORD)s.fullScreen;
        break;
    // No reference is added for the surfaces, so the caller must not release them or use them
    // after D3DFEReleaseAll.
    case D3DFE_VAR_PRIMARY_SURFACE:
        *(IDirectDrawSurface7 **)value = s.primarySurface;
        break;
    case D3DFE_VAR_BACK_BUFFER:
        *(IDirectDrawSurface7 **)value = s.backBuffer;
        break;
    case D3DFE_VAR_ZBUFFER:
        *(IDirectDrawSurface7 **)value = s.zBuffer;
        break;
    // Hands out a pointer into the framework's device table, not a copy, or NULL when no valid
    // device is selected.
    case D3DFE_VAR_DEVICE_GUID:
        *(const GUID **)value = D3DFECurrentDeviceGuid();
        break;
    case D3DFE_VAR_BPP:
        *(DWORD *)value = s.fullScreen ? (mode ? mode->bpp : 0) : s.screenBpp;
        break;
    // A window has one primary surface and one off-screen buffer whatever the buffering mode says,
    // hence the fixed 2.
    case D3DFE_VAR_BUFFERING:
        *(DWORD *)value = s.fullScreen ? (DWORD)s.bufferingMode : 2;
        break;
    case D3DFE_VAR_FPS:
        *(DWORD *)value = (DWORD)s.framesPerSecond;
        break;
    case D3DFE_VAR_SETTING:
        *(DWORD *)value = (DWORD)s.setting;
        break;
    }
}
