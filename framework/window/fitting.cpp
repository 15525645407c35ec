// Fitting a requested configuration to the machine (driver, full screen or
// window, mode, depth buffer, buffering, device), the video-memory estimates
// behind it, the window rectangle for a client size, and making GDI output
// visible over a full-screen display.
#include "framework/window/fitting.h"

#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/services.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

// The client area never starts above this line before the frame is added.
#define D3DFE_CLIENT_TOP_MIN 38
// The largest coordinate a rectangle holds.
#define D3DFE_MAX_COORDINATE 0x7FFFFFFF

DWORD D3DFEBitDepthFlag(DWORD bits) {
    switch (bits) {
    case 1:
        return DDBD_1;
    case 2:
        return DDBD_2;
    case 4:
        return DDBD_4;
    case 8:
        return DDBD_8;
    case 16:
        return DDBD_16;
    case 24:
        return DDBD_24;
    case 32:
        return DDBD_32;
    default:
        return 0;
    }
}

DWORD D3DFEZBitDepth(int driver, int device, int format) {
    const ShellStateRecord &s = ShellState;
    if (driver < 0 || driver >= D3DFE_MAX_DRIVERS || device < 0 || device >= D3DFE_MAX_DEVICES)
        return 0;
    const DeviceInfo &info = s.devices[driver][device];
    if (format < 0 || format >= info.zFormatCount || format >= D3DFE_MAX_ZFORMATS)
        return 0;
    return info.zFormats[format].dwZBufferBitDepth;
}

int D3DFECheckWindowMemory(int driver, DWORD width, DWORD height, int zBuffer, DWORD zBits) {
    const ShellStateRecord &s = ShellState;
    if (width > s.maxWindowWidth || height > s.maxWindowHeight) {
        OutputDebugStringA("Kalvex *WARNING* : Window dimensions exceeds maximums.\n");
        return 0;
    }
    if (s.preferences & D3DFE_NO_MEMORY_CHECK)
        return 1;
    const DriverInfo &info = s.drivers[driver];
    DWORD window = s.screenBpp * width * height / 8;
    DWORD z = width * height * zBits / 8;
    if (zBuffer) {
        if (info.sharedVideoMemory) {
            if (window + z <= info.freeFrameBufferMemory)
                return 1;
            OutputDebugStringA("Kalvex *WARNING* : Not enough memory for Z-Buffer.\n");
            return 0;
        }
        if (z > info.freeZBufferMemory) {
            OutputDebugStringA("Kalvex *WARNING* : Not enough memory for Z-Buffer.\n");
            return 0;
        }
    }
    if (window <= info.freeFrameBufferMemory)
        return 1;
    OutputDebugStringA("Kalvex *WARNING* : Not enough memory for window surface.\n");
    return 0;
}

int D3DFECheckModeMemory(int driver, DWORD width, DWORD height, DWORD bpp, int zBuffer, DWORD zBits,
                         int buffers, DWORD totalMemory, DWORD freeZBufferMemory) {
    const ShellStateRecord &s = ShellState;
    if (s.preferences & D3DFE_NO_MEMORY_CHECK)
        return 1;
    DWORD frame = width * height * bpp * (DWORD)buffers / 8;
    DWORD z = width * height * zBits / 8;
    if (s.drivers[driver].sharedVideoMemory) {
        if (zBuffer) {
            if (frame + z <= totalMemory)
                return 1;
            OutputDebugStringA("Kalvex *WARNING* : Not enough memory for Z-Buffer.\n");
            return 0;
        }
    } else if (zBuffer && z > freeZBufferMemory) {
        OutputDebugStringA("Kalvex *WARNING* : Not enough memory for Z-Buffer.\n");
        return 0;
    }
    if (frame <= totalMemory)
        return 1;
    OutputDebugStringA("Kalvex *WARNING* : Not enough memory for frame buffer.\n");
    return 0;
}

// A correction the user confirms; anything but OK refuses it.
static BOOL D3DFEConfirm(const char *text, UINT icon) {
    return MessageBoxA(ShellState.window, text, ShellState.caption, MB_OKCANCEL | icon) == IDOK;
}

// Like D3DFEConfirm, over a full screen: the cursor is shown for the box.
static BOOL D3DFEConfirmWithCursor(const char *text) {
    D3DFEShowCursor(TRUE);
    BOOL ok = D3DFEConfirm(text, MB_ICONWARNING);
    D3DFEShowCursor(FALSE);
    return ok;
}

static int D3DFERefuse(void) {
    ShellState.renderingActive = 1;
    ShellState.notReady = 0;
    return 0;
}

// A request that names no entry of the tables cannot be checked against them.
static BOOL D3DFEValidDriver(int driver) {
    return driver >= 0 && driver < ShellState.driverCount;
}

static BOOL D3DFEValidMode(int driver, int mode) {
    return mode >= 0 && mode < ShellState.modeCount[driver];
}

static BOOL D3DFEValidDevice(int driver, int device) {
    return device >= 0 && device < ShellState.deviceCount[driver];
}

// Entering full screen from a window: the mode that matches the window.
static void D3DFEChooseModeForWindow(D3DFEChoice *c) {
    const ShellStateRecord &s = ShellState;
    c->mode = D3DFEFindMode(c->driver, s.windowWidth, s.windowHeight, s.screenBpp);
    if (c->mode < 0)
        c->mode = s.defaultMode[c->driver];
}

// A mode of the Modes menu in a window sizes the window, when it can; else
// full screen is offered. FALSE when refused.
static BOOL D3DFEFitModesMenuWindow(D3DFEChoice *c) {
    ShellStateRecord &s = ShellState;
    if (!D3DFEValidMode(c->driver, c->mode))
        return FALSE;
    const DisplayMode &chosen = s.modes[c->driver][c->mode];
    if (chosen.bpp != s.screenBpp) {
        char text[D3DFE_MESSAGE_BUFFER_SIZE];
        snprintf(text, sizeof(text),
                 "Your current GDI colour depth is %u bpp\nand does not correspond to the "
                 "selected resolution.\nTherefore you can not set this resolution in Window "
                 "Mode.\nSelect OK to set this resolution in FullScreen mode.",
                 (unsigned)s.screenBpp);
        if (!D3DFEConfirm(text, MB_ICONWARNING))
            return FALSE;
        c->fullScreen = 1;
    } else if (D3DFECheckWindowMemory(c->driver, chosen.width, chosen.height, c->zBuffer,
                                      D3DFEZBitDepth(c->driver, c->device, c->zFormat))) {
        s.windowWidth = chosen.width;
        s.windowHeight = chosen.height;
        D3DFEComputeWindowRect();
    } else {
        if (!D3DFEConfirm("Your current GDI memory is not enough to set this window "
                          "size.\nSelect OK to enter FullScreen mode.",
                          MB_ICONWARNING))
            return FALSE;
        c->fullScreen = 1;
    }
    return TRUE;
}

// Leaving a full-screen-only driver for a window: back to the primary driver.
static void D3DFELeaveFullScreenOnlyDriver(D3DFEChoice *c) {
    ShellStateRecord &s = ShellState;
    D3DFEShowCursor(TRUE);
    if (s.directDraw) {
        int outer = D3DFEBeginInternalChange();
        s.directDraw->SetCooperativeLevel(s.window, DDSCL_NORMAL);
        D3DFEEndInternalChange(outer);
    }
    s.renderingActive = 0;
    c->driver = 0;
}

// A full-screen-only driver asks for full screen; a window is kept on the
// screen. FALSE when refused.
static BOOL D3DFEFitWindowToDriver(D3DFEChoice *c) {
    ShellStateRecord &s = ShellState;
    if (!s.drivers[c->driver].canRenderWindowed && !s.fullScreen) {
        if (!D3DFEConfirm("This display driver requires a FullScreen mode.\nPress OK to enter "
                          "FullScreen mode\n",
                          MB_ICONINFORMATION))
            return FALSE;
        c->fullScreen = 1;
    } else if (!c->fullScreen &&
               (s.windowWidth > s.screenWidth || s.windowHeight > s.screenHeight)) {
        // The window is kept on the screen, and placed again for its new size.
        if (s.windowWidth > s.screenWidth)
            s.windowWidth = s.screenWidth;
        if (s.windowHeight > s.screenHeight)
            s.windowHeight = s.screenHeight;
        D3DFEComputeWindowRect();
    }
    return TRUE;
}

// A hardware device in full screen: a mode of a depth it renders, that fits
// the video memory; the safe mode is offered otherwise. FALSE when refused.
static BOOL D3DFEFitFullScreenMode(D3DFEChoice *c) {
    const ShellStateRecord &s = ShellState;
    const DriverInfo &driver = s.drivers[c->driver];
    const DisplayMode &safe = s.modes[c->driver][s.defaultMode[c->driver]];
    char text[D3DFE_MESSAGE_BUFFER_SIZE];
    DWORD renderDepths = s.devices[c->driver][c->device].desc.dwDeviceRenderBitDepth;
    if (!(D3DFEBitDepthFlag(s.modes[c->driver][c->mode].bpp) & renderDepths)) {
        snprintf(text, sizeof(text),
                 "This 3D device does not support this color depth.\nPress OK to use safe "
                 "mode (%u*%u*%u)",
                 (unsigned)safe.width, (unsigned)safe.height, (unsigned)safe.bpp);
        if (!D3DFEConfirmWithCursor(text))
            return FALSE;
        c->mode = s.defaultMode[c->driver];
    }
    const DisplayMode &chosen = s.modes[c->driver][c->mode];
    if (!D3DFECheckModeMemory(c->driver, chosen.width, chosen.height, chosen.bpp, c->zBuffer,
                              D3DFEZBitDepth(c->driver, c->device, c->zFormat), c->buffering,
                              driver.totalVideoMemory, driver.freeZBufferMemory)) {
        snprintf(text, sizeof(text),
                 "Not enough memory to set this display mode with this 3D device.\nPress OK "
                 "to use safe mode (%u*%u*%u)",
                 (unsigned)safe.width, (unsigned)safe.height, (unsigned)safe.bpp);
        if (!D3DFEConfirmWithCursor(text))
            return FALSE;
        c->mode = s.defaultMode[c->driver];
        c->buffering = 2;
    }
    return TRUE;
}

// A window renders at the desktop's depth: FALSE, after a box, when the device cannot.
static BOOL D3DFEWindowDepthSupported(const D3DFEChoice *c) {
    ShellStateRecord &s = ShellState;
    DWORD renderDepths = s.devices[c->driver][c->device].desc.dwDeviceRenderBitDepth;
    if ((D3DFEBitDepthFlag(s.screenBpp) & renderDepths) && s.screenBpp >= 16)
        return TRUE;
    char text[D3DFE_MESSAGE_BUFFER_SIZE];
    snprintf(text, sizeof(text), "GDI color depth (%d bpp) is not supported by this D3D device.\n",
             (int)s.screenBpp);
    OutputDebugStringA(text);
    D3DFEShowCursor(TRUE);
    D3DFEShowGDI();
    MessageBoxA(s.window, text, s.caption, MB_OK | MB_ICONWARNING);
    D3DFEShowCursor(FALSE);
    return FALSE;
}

// The steps in order; each works on the choice, the first refusal ends the check.
int D3DFECheckChoice(D3DFEChoice *choice, int fromModesMenu) {
    ShellStateRecord &s = ShellState;
    D3DFEChoice c = *choice;

    s.notReady = 1;
    if (s.fullScreen || s.displayChanged)
        s.renderingActive = 0;
    // The mode and device are checked once they are known for the final driver:
    // a request for another driver names those of the current one.
    if (!D3DFEValidDriver(c.driver) || !D3DFEValidDriver(s.driverIndex))
        return D3DFERefuse();

    if (c.fullScreen && !s.fullScreen && !fromModesMenu)
        D3DFEChooseModeForWindow(&c);
    if (!c.fullScreen && fromModesMenu && !D3DFEFitModesMenuWindow(&c))
        return D3DFERefuse();
    if (!s.drivers[s.driverIndex].canRenderWindowed && !c.fullScreen)
        D3DFELeaveFullScreenOnlyDriver(&c);

    if (c.driver != s.driverIndex) {
        c.mode = s.defaultMode[c.driver];
        c.device = D3DFEPreferredDevice(c.driver);
    }
    if (!D3DFEValidMode(c.driver, c.mode) || !D3DFEValidDevice(c.driver, c.device))
        return D3DFERefuse();

    if (!D3DFEFitWindowToDriver(&c))
        return D3DFERefuse();
    if (c.fullScreen && s.devices[c.driver][c.device].hardware && !D3DFEFitFullScreenMode(&c))
        return D3DFERefuse();
    if (!c.fullScreen && !D3DFEWindowDepthSupported(&c))
        return D3DFERefuse();

    // The z-buffer flag and format are checked, never changed.
    *choice = c;
    if (s.fullScreen)
        s.renderingActive = 1;
    s.notReady = 0;
    return 1;
}

int D3DFECheckRenderingVariables(int *driver, int *fullScreen, int *mode, int *zBuffer,
                                 int *zFormat, int *buffering, int *device, int fromModesMenu) {
    D3DFEChoice choice = {*driver, *fullScreen, *mode, *zBuffer, *buffering, *device, *zFormat};
    if (!D3DFECheckChoice(&choice, fromModesMenu))
        return 0;
    *driver = choice.driver;
    *fullScreen = choice.fullScreen;
    *mode = choice.mode;
    *buffering = choice.buffering;
    *device = choice.device;
    return 1;
}

// Where a client area of `size` pixels starting at `start` ends (inclusive),
// within what a rectangle's coordinates can hold.
static LONG D3DFEClientEnd(DWORD start, DWORD size) {
    int64_t end = (int64_t)start + size - 1;
    return end > D3DFE_MAX_COORDINATE ? D3DFE_MAX_COORDINATE : (LONG)end;
}

// The number of pixels from `first` to `last`, both included.
static DWORD D3DFESpan(LONG first, LONG last) {
    return (DWORD)((int64_t)last - first + 1);
}

void D3DFEComputeWindowRect(void) {
    ShellStateRecord &s = ShellState;
    // Centred on the screen; a window larger than the screen starts at its edge.
    DWORD x = s.windowWidth < s.screenWidth ? (s.screenWidth - s.windowWidth) >> 1 : 0;
    DWORD y = s.windowHeight < s.screenHeight ? (s.screenHeight - s.windowHeight) >> 1 : 0;
    if (y < D3DFE_CLIENT_TOP_MIN)
        y = D3DFE_CLIENT_TOP_MIN;
    RECT client;
    SetRect(&client, (int)x, (int)y, D3DFEClientEnd(x, s.windowWidth),
            D3DFEClientEnd(y, s.windowHeight));
    RECT frame = client;
    AdjustWindowRect(&frame, s.windowStyle, (s.preferences & D3DFE_NO_MENU) ? FALSE : TRUE);
    s.frameLeft = frame.left;
    s.frameTop = frame.top;
    s.frameWidth = D3DFESpan(frame.left, frame.right);
    s.frameHeight = D3DFESpan(frame.top, frame.bottom);
    s.borderWidth = s.frameWidth - D3DFESpan(client.left, client.right);
    s.borderHeight = s.frameHeight - D3DFESpan(client.top, client.bottom);
}

// A full-screen-only driver leaves the screen to GDI: a black picture with "Paused".
static void D3DFEPaintPaused(void) {
    ShellStateRecord &s = ShellState;
    RECT area;
    GetClientRect(s.window, &area);
    POINT origin = {0, 0};
    ClientToScreen(s.window, &origin);
    SetRect(&area, origin.x, origin.y, origin.x + area.right + 1, origin.y + area.bottom + 1);
    if (s.fullScreen && s.driverIndex != 0 && s.modeIndex >= 0 &&
        s.modeIndex < s.modeCount[s.driverIndex]) {
        const DisplayMode &mode = s.modes[s.driverIndex][s.modeIndex];
        SetRect(&area, 0, 0, (int)mode.width, (int)mode.height);
    }
    HDC dc = GetWindowDC(s.window);
    if (!dc)
        return;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, RGB(255, 255, 255));
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
    const char *paused = "Paused";
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, paused, (int)strlen(paused), &size);
    TextOutA(dc, (area.right - size.cx) / 2, (area.bottom - size.cy) / 2, paused,
             (int)strlen(paused));
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    ReleaseDC(s.window, dc);
}

void D3DFEShowGDI(void) {
    ShellStateRecord &s = ShellState;
    if (s.backBuffer && s.directDraw && FAILED(s.directDraw->FlipToGDISurface()))
        OutputDebugStringA("Kalvex *WARNING* : FlipToGDISurface() failed.\n");
    if (!s.window)
        return;
    if (s.driverIndex >= 0 && s.driverIndex < s.driverCount &&
        !s.drivers[s.driverIndex].canRenderWindowed)
        D3DFEPaintPaused();
    int outer = D3DFEBeginInternalChange();
    DrawMenuBar(s.window);
    RedrawWindow(s.window, NULL, NULL, RDW_FRAME);
    D3DFEEndInternalChange(outer);
}
