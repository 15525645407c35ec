// Look-ups over the driver, mode, device and z-buffer format tables.
#include "framework/enumeration.h"

#include "framework/kalvex.h"
#include "framework/shell_state.h"

#include <stdio.h>
#include <string.h>

// Provisional until the enumeration lands: the primary display driver alone,
// with no modes and no devices, so that the start-up can go on.
BOOL D3DFEGetDirectDrawConfig(void) {
    ShellStateRecord &s = ShellState;
    memset(s.drivers, 0, sizeof(s.drivers));
    memset(s.modeCount, 0, sizeof(s.modeCount));
    memset(s.deviceCount, 0, sizeof(s.deviceCount));
    memset(s.defaultMode, 0, sizeof(s.defaultMode));
    DriverInfo &primary = s.drivers[0];
    snprintf(primary.name, sizeof(primary.name), "%s", "display");
    snprintf(primary.description, sizeof(primary.description), "%s", "Primary Display Driver");
    primary.canRenderWindowed = 1;
    s.driverCount = 1;
    return TRUE;
}

static BOOL D3DFEValidDriver(int driver) {
    return driver >= 0 && driver < ShellState.driverCount && driver < D3DFE_MAX_DRIVERS;
}

int D3DFEFindDevice(int driver, const GUID *guid) {
    const ShellStateRecord &s = ShellState;
    if (!guid || !D3DFEValidDriver(driver))
        return -1;
    if ((s.preferences & D3DFE_NO_TNL) && IsEqualGUID(*guid, IID_IDirect3DTnLHalDevice))
        return -1;
    for (int i = 0; i < s.deviceCount[driver] && i < D3DFE_MAX_DEVICES; i++) {
        const D3DDEVICEDESC7 &desc = s.devices[driver][i].desc;
        if (!IsEqualGUID(desc.deviceGUID, *guid))
            continue;
        if (desc.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
            OutputDebugStringA("Kalvex : 3D Device has T&L capabilities\n");
        return i;
    }
    return -1;
}

int D3DFEFindMode(int driver, DWORD width, DWORD height, DWORD bpp) {
    const ShellStateRecord &s = ShellState;
    if (!D3DFEValidDriver(driver))
        return -1;
    for (int i = 0; i < s.modeCount[driver] && i < D3DFE_MAX_MODES; i++) {
        const DisplayMode &mode = s.modes[driver][i];
        if (mode.width == width && mode.height == height && mode.bpp == bpp)
            return i;
    }
    return -1;
}

int D3DFEChooseZBufferFormat(int driver, int device, BOOL stencil) {
    const ShellStateRecord &s = ShellState;
    if (!D3DFEValidDriver(driver) || device < 0 || device >= s.deviceCount[driver] ||
        device >= D3DFE_MAX_DEVICES)
        return 0;
    const DeviceInfo &info = s.devices[driver][device];
    for (int i = 0; i < info.zFormatCount && i < D3DFE_MAX_ZFORMATS; i++) {
        BOOL hasStencil = (info.zFormats[i].dwFlags & DDPF_STENCILBUFFER) != 0;
        if (hasStencil == (stencil != 0))
            return i;
    }
    return 0;
}

// What every memory query answers when the checks are switched off.
#define D3DFE_UNCHECKED_MEMORY 0x10000000

// One GetAvailableVidMem query; FALSE when it failed.
static BOOL D3DFEQueryVideoMemory(IDirectDraw7 *directDraw, DWORD surfaceCaps, DWORD *total,
                                  DWORD *free) {
    DDSCAPS2 caps;
    memset(&caps, 0, sizeof(caps));
    caps.dwCaps = surfaceCaps;
    return directDraw && SUCCEEDED(directDraw->GetAvailableVidMem(&caps, total, free));
}

DWORD D3DFEFreeVideoMemoryInfo(IDirectDraw7 *directDraw, DWORD surfaceCaps) {
    if (ShellState.preferences & D3DFE_NO_MEMORY_CHECK)
        return D3DFE_UNCHECKED_MEMORY;
    DWORD total = 0, free = 0;
    if (!D3DFEQueryVideoMemory(directDraw, surfaceCaps, &total, &free)) {
        OutputDebugStringA("Kalvex *WARNING* : GetAvailableVidMem() failed in "
                           "D3DFEFreeVideoMemoryInfo()\n");
        return 0;
    }
    return free;
}

DWORD D3DFETotalVideoMemoryInfo(IDirectDraw7 *directDraw, DWORD surfaceCaps) {
    if (ShellState.preferences & D3DFE_NO_MEMORY_CHECK)
        return D3DFE_UNCHECKED_MEMORY;
    DWORD total = 0, free = 0;
    if (!D3DFEQueryVideoMemory(directDraw, surfaceCaps, &total, &free)) {
        OutputDebugStringA("Kalvex *WARNING* : GetAvailableVidMem() failed in "
                           "D3DFETotalVideoMemoryInfo()\n");
        return 0;
    }
    return total;
}

int CountBits(DWORD value) {
    int count = 0;
    for (; value != 0; value &= value - 1)
        count++;
    return count;
}
