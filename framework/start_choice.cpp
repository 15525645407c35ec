// The starting configuration: the default choice and the preferences over it.
#include "framework/start_choice.h"

#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"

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
    if (f & (D3DFE_FULLSCREEN | D3DFE_FORCE_FULLSCREEN))
        s.fullScreen = 1;
    if (f & D3DFE_NO_VSYNC)
        s.vsync = 0;
    if (f & (D3DFE_ZBUFFER | D3DFE_FORCE_ZBUFFER))
        s.zBufferOn = 1;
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
