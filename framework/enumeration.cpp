// DirectDraw drivers, display modes, Direct3D devices and z-buffer formats:
// the enumeration that fills the tables of ShellState once at start, and the
// look-ups over them.
#include "framework/enumeration.h"

#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/services.h"

#include <stdio.h>
#include <string.h>

// Free-memory figures above this are reduced by it: what the driver keeps for itself.
#define D3DFE_VIDEO_MEMORY_RESERVE 32768

// Copies a name cut to the field (its first size - 1 characters) and terminated.
static void D3DFECopyName(char *field, size_t size, const char *text) {
    // A null name is stored as an empty string, and snprintf always writes the terminator, so a
    // name longer than the field loses its tail but stays a valid string.
    snprintf(field, size, "%s", text ? text : "");
}

// Opens each reported driver briefly, only to read its capabilities. A driver that cannot be
// opened or queried is skipped by returning TRUE, and driverCount grows only once the entry is
// complete, so the table has no half-filled rows.
BOOL WINAPI EnumDriversCallback(GUID *guid, LPSTR description, LPSTR name, LPVOID, HMONITOR) {
    ShellStateRecord &s = ShellState;
    if (s.driverCount >= D3DFE_MAX_DRIVERS) {
        OutputDebugStringA("Kalvex *WARNING* : Reached maximum number of DirectDraw drivers.\n\n");
        return FALSE;
    }
    IDirectDraw7 *directDraw = NULL;
    if (FAILED(DirectDrawCreateEx(guid, (LPVOID *)&directDraw, IID_IDirectDraw7, NULL)))
        return TRUE;
    DDCAPS hardware, emulation;
    memset(&hardware, 0, sizeof(hardware));
    memset(&emulation, 0, sizeof(emulation));
    // GetCaps checks dwSize to learn which structure version it is filling, so both sizes must be
    // set after the memset and before the call.
    hardware.dwSize = sizeof(hardware);
    emulation.dwSize = sizeof(emulation);
    if (FAILED(directDraw->GetCaps(&hardware, &emulation))) {
        directDraw->Release();
        return TRUE;
    }
    DriverInfo &driver = s.drivers[s.driverCount];
    memset(&driver, 0, sizeof(driver));
    // The primary display is reported with a null GUID. Its guidPointer stays NULL from the
    // memset, which is what DirectDrawCreateEx expects for the active display driver. For the
    // others it points at the GUID inside this same table row, so a row copied elsewhere would
    // still point back here.
    if (guid) {
        driver.guid = *guid;
        driver.guidPointer = &driver.guid;
    }
    D3DFECopyName(driver.name, sizeof(driver.name), name);
    D3DFECopyName(driver.description, sizeof(driver.description), description);
    driver.caps = hardware;
    // Only the primary display driver can count as able to render in a window; a secondary driver
    // gets 0 even when its capability bit is set.
    driver.canRenderWindowed =
        (guid == NULL && (hardware.dwCaps2 & DDCAPS2_CANRENDERWINDOWED)) ? 1 : 0;
    s.driverCount++;
    directDraw->Release();
    return TRUE;
}

// Appends to the row chosen by driverIndex, so that index must be set before EnumDisplayModes
// runs. A full table ends the enumeration and keeps the modes already stored.
HRESULT WINAPI EnumModesCallback(LPDDSURFACEDESC2 desc, LPVOID) {
    ShellStateRecord &s = ShellState;
    int d = s.driverIndex;
    if (s.modeCount[d] >= D3DFE_MAX_MODES) {
        OutputDebugStringA("Kalvex *WARNING* : Reached maximum number of display modes.\n\n");
        return DDENUMRET_CANCEL;
    }
    // Modes below 16 bits per pixel, such as 8-bit palette modes, are passed over without using a
    // slot.
    if (desc->ddpfPixelFormat.dwRGBBitCount < 16)
        return DDENUMRET_OK;
    DisplayMode &mode = s.modes[d][s.modeCount[d]++];
    mode.width = desc->dwWidth;
    mode.height = desc->dwHeight;
    mode.bpp = desc->ddpfPixelFormat.dwRGBBitCount;
    return DDENUMRET_OK;
}

HRESULT CALLBACK EnumDevicesCallback(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc, LPVOID) {
    ShellStateRecord &s = ShellState;
    int d = s.driverIndex;
    if (s.deviceCount[d] >= D3DFE_MAX_DEVICES) {
        OutputDebugStringA("Kalvex *WARNING* : Reached maximum number of D3D drivers.\n\n");
        return D3DENUMRET_CANCEL;
    }
    // The null device draws nothing, so it is never offered as a choice.
    if (IsEqualGUID(desc->deviceGUID, IID_IDirect3DNullDevice))
        return D3DENUMRET_OK;
    // The slot is filled first and counted only at the end of the callback; z-buffer formats are
    // added later, in a separate pass over the counted devices.
    DeviceInfo &device = s.devices[d][s.deviceCount[d]];
    memset(&device, 0, sizeof(device));
    D3DFECopyName(device.description, sizeof(device.description), description);
    D3DFECopyName(device.name, sizeof(device.name), name);
    device.desc = *desc;
    BOOL tnl = IsEqualGUID(desc->deviceGUID, IID_IDirect3DTnLHalDevice);
    // Both hardware devices count, with or without transform and lighting; software devices get 0.
    device.hardware = (tnl || IsEqualGUID(desc->deviceGUID, IID_IDirect3DHALDevice)) ? 1 : 0;
    // "T&L" would read as a mnemonic in the Devices menu.
    if (tnl) {
        // Only the first ampersand is replaced, in place and at equal length: "T&L HAL" becomes
        // "TnL HAL". The description keeps its original text.
        char *ampersand = strchr(device.name, '&');
        if (ampersand)
            *ampersand = 'n';
    }
    s.deviceCount[d]++;
    return D3DENUMRET_OK;
}

// Needs both driverIndex and deviceIndex set beforehand, since the format carries no hint of the
// device it belongs to. Formats without the z-buffer flag are ignored.
HRESULT CALLBACK EnumZBufferCallback(LPDDPIXELFORMAT format, LPVOID) {
    ShellStateRecord &s = ShellState;
    DeviceInfo &device = s.devices[s.driverIndex][s.deviceIndex];
    if (device.zFormatCount >= D3DFE_MAX_ZFORMATS) {
        OutputDebugStringA("Kalvex *WARNING* : Reached maximum number of ZBuffer formats.\n\n");
        return D3DENUMRET_CANCEL;
    }
    if (!format)
        return D3DENUMRET_CANCEL;
    if (format->dwFlags & DDPF_ZBUFFER)
        device.zFormats[device.zFormatCount++] = *format;
    return D3DENUMRET_OK;
}

void D3DFEComputeFreeVideoMemory(int driver, IDirectDraw7 *directDraw) {
    DriverInfo &info = ShellState.drivers[driver];
    DWORD frame = D3DFEFreeVideoMemoryInfo(directDraw, DDSCAPS_PRIMARYSURFACE);
    // A zero answer means a failed query or no free memory; either way the offscreen figure is
    // tried instead.
    if (frame == 0)
        frame = D3DFEFreeVideoMemoryInfo(directDraw, DDSCAPS_OFFSCREENPLAIN);
    DWORD z = D3DFEFreeVideoMemoryInfo(directDraw, DDSCAPS_ZBUFFER);
    // Taking over the frame figure here, before the reserve is subtracted, keeps the two equal, so
    // such a driver ends up marked as sharing one pool.
    if (z == 0)
        z = frame;
    // The comparison keeps the unsigned subtraction from wrapping: 8388608 becomes 8355840, while
    // 32768 or less is left as it is.
    if (frame > D3DFE_VIDEO_MEMORY_RESERVE)
        frame -= D3DFE_VIDEO_MEMORY_RESERVE;
    if (z > D3DFE_VIDEO_MEMORY_RESERVE)
        z -= D3DFE_VIDEO_MEMORY_RESERVE;
    info.freeFrameBufferMemory = frame;
    info.freeZBufferMemory = z;
    // Sharing is inferred purely from equal figures; the driver is not asked about it directly.
    info.sharedVideoMemory = frame == z ? 1 : 0;
}

static DWORD D3DFEModeKey(const DisplayMode &mode) {
    // Colour depth outweighs size for ordinary resolutions: 640x480 at 32 bits gives 33120 and
    // sorts ahead of 800x600 at 16 bits, which gives 17400.
    return mode.bpp * 1000 + mode.width + mode.height;
}

// Largest key first; equal keys keep their enumeration order.
static void D3DFESortModes(DisplayMode *modes, int count) {
    BOOL swapped = TRUE;
    while (swapped) {
        swapped = FALSE;
        for (int i = 0; i + 1 < count; i++) {
            // The strict comparison leaves equal keys alone. Swapping them would lose their order
            // and keep the outer loop running forever.
            if (D3DFEModeKey(modes[i]) < D3DFEModeKey(modes[i + 1])) {
                DisplayMode t = modes[i];
                modes[i] = modes[i + 1];
                modes[i + 1] = t;
                swapped = TRUE;
            }
        }
    }
}

static DWORD D3DFEZFormatKey(const DDPIXELFORMAT &format) {
    // Depth decides first and stencil bits break ties: 16 bits without stencil gives 1600, 24 with
    // 8 stencil bits gives 2408.
    return format.dwZBufferBitDepth * 100 + format.dwStencilBitDepth;
}

// Smallest key first; equal keys keep their enumeration order.
static void D3DFESortZFormats(DDPIXELFORMAT *formats, int count) {
    BOOL swapped = TRUE;
    while (swapped) {
        swapped = FALSE;
        for (int i = 0; i + 1 < count; i++) {
            if (D3DFEZFormatKey(formats[i]) > D3DFEZFormatKey(formats[i + 1])) {
                DDPIXELFORMAT t = formats[i];
                formats[i] = formats[i + 1];
                formats[i + 1] = t;
                swapped = TRUE;
            }
        }
    }
}

// The modes, devices and z-buffer formats of driver d; FALSE after logging why.
static BOOL D3DFEEnumerateDriver(int d) {
    ShellStateRecord &s = ShellState;
    DriverInfo &driver = s.drivers[d];
    IDirectDraw7 *directDraw = NULL;
    if (FAILED(DirectDrawCreateEx(driver.guidPointer, (LPVOID *)&directDraw, IID_IDirectDraw7,
                                  NULL))) {
        // The cursor is made visible before the message box, so the user can see it while
        // answering.
        D3DFEShowCursor(TRUE);
        OutputDebugStringA("Kalvex *ERROR* : DirectDrawCreateEx() failed.\n");
        MessageBoxA(s.window, "DirectX 7.0 is not installed\nExiting program", s.caption,
                    MB_OK | MB_ICONERROR);
        return FALSE;
    }
    D3DFEComputeFreeVideoMemory(d, directDraw);

    // EnumModesCallback and EnumDevicesCallback find their table row through this index, so it
    // must be set before either enumeration starts.
    s.driverIndex = d;
    if (FAILED(directDraw->EnumDisplayModes(0, NULL, NULL, EnumModesCallback))) {
        OutputDebugStringA("Kalvex *ERROR* : EnumDisplayModes() failed.\n");
        directDraw->Release();
        return FALSE;
    }
    if (s.modeCount[d] == 0) {
        OutputDebugStringA(
            "Kalvex *ERROR* : No display modes were found for that DirectDraw device\n");
        directDraw->Release();
        return FALSE;
    }
    // Sorting has to come before the default mode is picked, because the default is stored as an
    // index into this table.
    D3DFESortModes(s.modes[d], s.modeCount[d]);

    DWORD total = D3DFETotalVideoMemoryInfo(directDraw, DDSCAPS_PRIMARYSURFACE);
    if (total == 0)
        total = D3DFETotalVideoMemoryInfo(directDraw, DDSCAPS_OFFSCREENPLAIN);
    // The desktop of the primary display lives in the same memory.
    if (d == 0)
        total += s.screenBpp * s.screenHeight * s.screenWidth / 8;
    driver.totalVideoMemory = total;

    // Index 0, the mode with the largest key, stands unless 640x480 at 16 bits exists. With
    // duplicates of that mode, the last one wins.
    s.defaultMode[d] = 0;
    for (int i = 0; i < s.modeCount[d]; i++) {
        const DisplayMode &mode = s.modes[d][i];
        if (mode.width == 640 && mode.height == 480 && mode.bpp == 16)
            s.defaultMode[d] = i;
    }

    IDirect3D7 *direct3D = NULL;
    if (FAILED(directDraw->QueryInterface(IID_IDirect3D7, (LPVOID *)&direct3D))) {
        OutputDebugStringA("Kalvex *ERROR* : QueryInterface() failed (for IDirect3D7).\n");
        directDraw->Release();
        return FALSE;
    }
    // From here on failures are recorded instead of returned, so that both interfaces are released
    // on every path.
    BOOL ok = TRUE;
    if (FAILED(direct3D->EnumDevices(EnumDevicesCallback, NULL))) {
        OutputDebugStringA("Kalvex *ERROR* : EnumDevices() failed.\n");
        ok = FALSE;
    } else if (s.deviceCount[d] == 0) {
        OutputDebugStringA("Kalvex *ERROR* : No Direct3D driver was found\n");
        ok = FALSE;
    }
    // A second pass is needed because the z-buffer query takes a device GUID from the finished
    // device table. The callback writes to the device named by the two indices set here.
    for (int v = 0; ok && v < s.deviceCount[d]; v++) {
        DeviceInfo &device = s.devices[d][v];
        device.zFormatCount = 0;
        s.driverIndex = d;
        s.deviceIndex = v;
        if (FAILED(
                direct3D->EnumZBufferFormats(device.desc.deviceGUID, EnumZBufferCallback, NULL))) {
            OutputDebugStringA("Kalvex *ERROR* : No ZBuffer format was found\n");
            ok = FALSE;
            break;
        }
        // D3DFEChooseZBufferFormat returns the first match, so this ascending order makes it
        // choose the smallest suitable format.
        D3DFESortZFormats(device.zFormats, device.zFormatCount);
    }
    direct3D->Release();
    directDraw->Release();
    return ok;
}

BOOL D3DFEGetDirectDrawConfig(void) {
    ShellStateRecord &s = ShellState;
    // The callbacks append at the current counts, so tables and counts must be cleared before the
    // enumeration that fills them.
    memset(s.drivers, 0, sizeof(s.drivers));
    s.driverCount = 0;
    if (FAILED(
            DirectDrawEnumerateExA(EnumDriversCallback, NULL,
                                   DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES))) {
        OutputDebugStringA("Kalvex *ERROR* : DirectDrawEnumerateEx() failed.\n");
        return FALSE;
    }
    memset(s.modes, 0, sizeof(s.modes));
    memset(s.modeCount, 0, sizeof(s.modeCount));
    memset(s.devices, 0, sizeof(s.devices));
    memset(s.deviceCount, 0, sizeof(s.deviceCount));
    // Drivers found but not yet examined are marked -1 until D3DFEEnumerateDriver picks their
    // mode; unused rows get 0.
    for (int d = 0; d < D3DFE_MAX_DRIVERS; d++)
        s.defaultMode[d] = d < s.driverCount ? -1 : 0;
    // The first driver that fails ends the whole enumeration. After success, driverIndex is left
    // on the last driver examined, not on a chosen one.
    for (int d = 0; d < s.driverCount; d++)
        if (!D3DFEEnumerateDriver(d))
            return FALSE;
    return TRUE;
}

static BOOL D3DFEValidDriver(int driver) {
    return driver >= 0 && driver < ShellState.driverCount && driver < D3DFE_MAX_DRIVERS;
}

int D3DFEFindDevice(int driver, const GUID *guid) {
    const ShellStateRecord &s = ShellState;
    if (!guid || !D3DFEValidDriver(driver))
        return -1;
    // The flag hides the T&L device at look-up and leaves it in the table, so indices of the other
    // devices do not shift.
    if ((s.preferences & D3DFE_NO_TNL) && IsEqualGUID(*guid, IID_IDirect3DTnLHalDevice))
        return -1;
    for (int i = 0; i < s.deviceCount[driver] && i < D3DFE_MAX_DEVICES; i++) {
        const D3DDEVICEDESC7 &desc = s.devices[driver][i].desc;
        if (!IsEqualGUID(desc.deviceGUID, *guid))
            continue;
        // This only logs; the capability does not affect which index is returned.
        if (desc.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
            OutputDebugStringA("Kalvex : 3D Device has T&L capabilities\n");
        return i;
    }
    return -1;
}

// With devices RGB, HAL, T&L the answer is 2, or 1 under D3DFE_NO_TNL. 0 also comes back for an
// invalid driver, so it does not prove that a device exists.
int D3DFEPreferredDevice(int driver) {
    int device = D3DFEFindDevice(driver, &IID_IDirect3DTnLHalDevice);
    if (device < 0)
        device = D3DFEFindDevice(driver, &IID_IDirect3DHALDevice);
    return device < 0 ? 0 : device;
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

// With formats sorted as 1600, 2400 and 2408, a stencil request gives 2 and a plain one gives 0.
// Since 0 is also the fallback, a caller that depends on stencil has to check the flags of the
// format it receives.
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
    // A null interface counts as a failed query, which the callers log and turn into 0.
    return directDraw && SUCCEEDED(directDraw->GetAvailableVidMem(&caps, total, free));
}

DWORD D3DFEFreeVideoMemoryInfo(IDirectDraw7 *directDraw, DWORD surfaceCaps) {
    // Tested before the interface is touched, so with checks off even a null directDraw gets the
    // fixed figure.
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
    // Each step clears the lowest set bit, so the loop runs once per set bit: binary 1011 becomes
    // 1010, 1000, then 0, giving 3. Zero gives 0 without entering the loop.
    int count = 0;
    for (; value != 0; value &= value - 1)
        count++;
    return count;
}
