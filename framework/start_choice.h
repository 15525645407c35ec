// The starting configuration: driver, device, mode, window or full screen,
// buffering and z-buffer format. Its sources are applied in this order, each
// over the ones before it, so a later source wins:
//  1. D3DFESetDefaults: ShellState's start values.
//  2. D3DFEChooseDefaultConfiguration, once the tables are filled: driver 0
//     in a window with its default mode and preferred device.
//  3. The application, through D3DFEConfigure: its default screen size picks
//     a mode of the current driver (D3DFEApplyDefaultScreen), and its
//     preference bits take effect at once where it may read them back
//     (D3DFEApplyConfiguredPreferences).
//  4. The command-line options (D3DFEApplyOptions): they add preference bits
//     and requests, and their size becomes a full-screen mode or the window
//     size (D3DFEApplyOptionSize).
//  5. D3DFEApplyPreferences: every preference bit, the application's and the
//     options', becomes the choice; full screen and the z-buffer are turned
//     on again here by the same helper as in 3, now with the options' bits.
//  6. The fitting checks (D3DFECheckRenderingVariables) fit the choice to the
//     machine, with the user's consent for each correction.
#pragma once

#include <windows.h>

// Driver 0 in a window with its default mode and preferred device, vsync on,
// no z-buffer, double buffering.
void D3DFEChooseDefaultConfiguration(void);
// The application's default screen size and depth: an exact mode of the
// current driver once both sizes are known.
void D3DFEApplyDefaultScreen(void);
// The immediate effects of the application's preference bits.
void D3DFEApplyConfiguredPreferences(void);
// The size the options give: a mode of the current driver in full screen,
// else the window size (which WinMain then always places again).
void D3DFEApplyOptionSize(void);
// The preference bits become the starting choice; FALSE when the secondary
// driver is wanted but missing.
BOOL D3DFEApplyPreferences(void);
