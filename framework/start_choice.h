// The starting configuration. WinMain decides it in this order:
//  1. D3DFESetDefaults gives ShellState its start values;
//  2. once the tables are filled, D3DFEChooseDefaultConfiguration;
//  3. the application's D3DFEConfigure (configure.cpp) sets preference bits,
//     with the immediate effects the application may read back;
//  4. the command-line options (options.cpp) add preference bits and requests;
//  5. D3DFEApplyPreferences turns the bits into the final choice, which the
//     configuration check then fits to the machine.
#pragma once

#include <windows.h>

// Driver 0 in a window with its default mode and preferred device, vsync on,
// no z-buffer, double buffering.
void D3DFEChooseDefaultConfiguration(void);
// The preference bits become the starting choice; FALSE when the secondary
// driver is wanted but missing.
BOOL D3DFEApplyPreferences(void);
