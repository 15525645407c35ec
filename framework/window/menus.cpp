// The framework menu bar and the combined accelerator table.
#include "framework/window/menus.h"

#include "framework/kalvex.h"
#include "framework/shell_state.h"

// The framework's own keys, after the application's entries.
static const ACCEL kFrameworkAccelerators[] = {
    {FALT | FVIRTKEY, VK_RETURN, D3DFE_CMD_FULLSCREEN},
    {FVIRTKEY, VK_ESCAPE, D3DFE_CMD_EXIT},
    {FVIRTKEY, VK_TAB, D3DFE_CMD_STATUS},
    {FVIRTKEY, VK_F4, D3DFE_CMD_VSYNC},
    {FVIRTKEY, VK_F5, D3DFE_CMD_ZBUFFER},
    {FVIRTKEY, VK_F6, D3DFE_CMD_CLEAR},
    {FVIRTKEY, VK_F12, D3DFE_CMD_SCREEN_CAPTURE},
};
#define D3DFE_FRAMEWORK_ACCELERATOR_COUNT                                                          \
    ((int)(sizeof(kFrameworkAccelerators) / sizeof(kFrameworkAccelerators[0])))

// Provisional until the menus land: no menu bar.
int D3DFEBuildMenus(void) {
    return 1;
}

// Provisional until the menus land: there is nothing to mark.
void D3DFEUpdateMenus(void) {}

void D3DFEBuildAccelerators(void) {
    ShellStateRecord &s = ShellState;
    int n = 0;
    if (s.accelerators) {
        n = CopyAcceleratorTableA(s.accelerators, NULL, 0);
        if (n + D3DFE_FRAMEWORK_ACCELERATOR_COUNT > D3DFE_MAX_ACCELERATORS) {
            OutputDebugStringA("Kalvex *WARNING* : Number of accelerators is too high : "
                               "disabling user accelerators\n");
            n = 0;
        } else {
            n = CopyAcceleratorTableA(s.accelerators, s.acceleratorEntries, n);
        }
    }
    for (int i = 0; i < D3DFE_FRAMEWORK_ACCELERATOR_COUNT; i++)
        s.acceleratorEntries[n + i] = kFrameworkAccelerators[i];
    s.accelerators =
        CreateAcceleratorTableA(s.acceleratorEntries, n + D3DFE_FRAMEWORK_ACCELERATOR_COUNT);
}
