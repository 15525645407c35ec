// The starting configuration, decided in the order start_choice.h gives.
#include "framework/start_choice.h"

#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"

// Full screen and the z-buffer turned on by preference bits. The application's
// bits turn them on as it configures, the start-up again once the options have
// added theirs; only the start-up counts the forcing z-buffer bit.
static void D3DFETurnOnScreenAndZBuffer(DWORD preferences, DWORD zBufferBits) {
    ShellStateRecord &s = ShellState;
    if (preferences & (D3DFE_FULLSCREEN | D3DFE_FORCE_FULLSCREEN))
        s.fullScreen = 1;
    if (preferences & zBufferBits)
        s.zBufferOn = 1;
}

// An exact mode of the current driver becomes the mode once both sizes are known.
static void D3DFELookUpStartMode(int width, int height, DWORD bpp) {
    ShellStateRecord &s = ShellState;
    if (width == 0 || height == 0)
        return;
    int mode = D3DFEFindMode(s.driverIndex, (DWORD)width, (DWORD)height, bpp);
    if (mode >= 0)
        s.modeIndex = mode;
}

void D3DFEChooseDefaultConfiguration(void) {
    ShellStateRecord &s = ShellState;
    s.driverIndex = 0;
    s.modeIndex = s.defaultMode[0];
    s.fullScreen = 0;
    s.vsync = 1;
    s.zBufferOn = 0;
    s.zFormatIndex = 0;
    s.bufferingMode = 2;
    s.deviceIndex = D3DFEPreferredDevice(0);
}

void D3DFEApplyDefaultScreen(void) {
    const ShellStateRecord &s = ShellState;
    DWORD bpp = s.defaultScreenBpp != 0 ? (DWORD)s.defaultScreenBpp : s.screenBpp;
    D3DFELookUpStartMode(s.defaultScreenWidth, s.defaultScreenHeight, bpp);
}

void D3DFEApplyConfiguredPreferences(void) {
    ShellStateRecord &s = ShellState;
    DWORD &f = s.preferences;
    if (f & D3DFE_SECONDARY)
        f |= D3DFE_FULLSCREEN;
    D3DFETurnOnScreenAndZBuffer(f, D3DFE_ZBUFFER);
    if (f & (D3DFE_CLEAR | D3DFE_FORCE_CLEAR))
        s.clearTarget = 1;
    if (f & D3DFE_FORCE_NO_CLEAR)
        s.clearTarget = 0;
    if ((f & D3DFE_PRIMARY_ONLY) && (f & D3DFE_SECONDARY_ONLY)) {
        f &= ~(DWORD)(D3DFE_PRIMARY_ONLY | D3DFE_SECONDARY_ONLY);
    } else if (f & D3DFE_SECONDARY_ONLY) {
        s.fullScreen = 1;
        f |= D3DFE_FORCE_FULLSCREEN;
    }
    if (f & D3DFE_SMALL_WINDOW) {
        if (f & (D3DFE_FULLSCREEN | D3DFE_FORCE_FULLSCREEN)) {
            f &= ~(DWORD)D3DFE_SMALL_WINDOW;
        } else {
            s.windowWidth = 320;
            s.windowHeight = 240;
            s.windowSizeSet = 1;
        }
    }
    if (f & D3DFE_NO_ZCLEAR)
        s.noZClear = 1;
    if (f & D3DFE_NO_TNL) {
        int hal = D3DFEFindDevice(s.driverIndex, &IID_IDirect3DHALDevice);
        s.deviceIndex = hal < 0 ? 0 : hal;
    }
}

// A full-screen mode looked up without a depth is a 16-bit one.
void D3DFEApplyOptionSize(void) {
    ShellStateRecord &s = ShellState;
    if (s.preferences & (D3DFE_FULLSCREEN | D3DFE_FORCE_FULLSCREEN)) {
        D3DFELookUpStartMode(s.optionWidth, s.optionHeight,
                             s.optionBpp != 0 ? (DWORD)s.optionBpp : 16);
        return;
    }
    if (s.optionWidth != 0)
        s.windowWidth = (DWORD)s.optionWidth;
    if (s.optionHeight != 0)
        s.windowHeight = (DWORD)s.optionHeight;
    s.windowSizeSet = 1;
}

// The last z-buffer format of the chosen device with the requested depth (and
// stencil) bits; the current choice when none qualifies.
static int D3DFERequestedZBufferFormat(int current) {
    const ShellStateRecord &s = ShellState;
    const DeviceInfo &device = s.devices[s.driverIndex][s.deviceIndex];
    int chosen = current;
    for (int i = 0; i < device.zFormatCount && i < D3DFE_MAX_ZFORMATS; i++) {
        const DDPIXELFORMAT &format = device.zFormats[i];
        if (CountBits(format.dwZBitMask) != s.requestedZBits)
            continue;
        if (s.requestedStencilBits != 0 &&
            (!(format.dwFlags & DDPF_STENCILBUFFER) ||
             CountBits(format.dwStencilBitMask) != s.requestedStencilBits))
            continue;
        chosen = i;
    }
    return chosen;
}

// The preference bits become the starting choice; FALSE when the secondary
// driver is wanted but missing.
BOOL D3DFEApplyPreferences(void) {
    ShellStateRecord &s = ShellState;
    DWORD f = s.preferences;
    if (f & (D3DFE_SECONDARY | D3DFE_SECONDARY_ONLY)) {
        if (s.driverCount < 2)
            return FALSE;
        s.driverIndex = 1;
        s.modeIndex = s.defaultMode[1];
        s.deviceIndex = D3DFEPreferredDevice(1);
    }
    D3DFETurnOnScreenAndZBuffer(f, D3DFE_ZBUFFER | D3DFE_FORCE_ZBUFFER);
    if (f & D3DFE_NO_VSYNC)
        s.vsync = 0;
    if (f & (D3DFE_SINGLE_BUFFER | D3DFE_FORCE_SINGLE_BUFFER))
        s.bufferingMode = 1;
    if (f & D3DFE_FORCE_DOUBLE_BUFFER)
        s.bufferingMode = 2;
    if (f & (D3DFE_TRIPLE_BUFFER | D3DFE_FORCE_TRIPLE_BUFFER))
        s.bufferingMode = 3;
    if (f & D3DFE_RGB_DEVICE)
        s.deviceIndex = 0;
    if (f & D3DFE_REF_DEVICE) {
        s.deviceIndex = D3DFEFindDevice(s.driverIndex, &IID_IDirect3DRefDevice);
        if (s.deviceIndex < 0) {
            OutputDebugStringA("Kalvex *WARNING* : Reference driver not available.\nUse the "
                               "registry file enablerefrast.reg in the DirectX 7 SDK to enable "
                               "it.\nUsing RGB driver.\n");
            s.deviceIndex = 0;
        }
    }
    s.zFormatIndex =
        D3DFEChooseZBufferFormat(s.driverIndex, s.deviceIndex, (f & D3DFE_STENCIL) != 0);
    if (s.requestedZBits != 0)
        s.zFormatIndex = D3DFERequestedZBufferFormat(s.zFormatIndex);
    return TRUE;
}
