// Start-up, main loop and shut-down: WinMain is here, with the small functions
// the rest of the framework uses to reset its state and to close the program.
#pragma once

#include <windows.h>

// Gives ShellState its start values (frameCount, driverCount and the default
// screen and option values keep theirs).
void D3DFESetDefaults(void);
// TRUE when the running Windows is at least major.minor with the service pack.
BOOL D3DFECheckWindowsVersion(DWORD major, DWORD minor, DWORD servicePack);
// The one way to close the program: stops frames, releases Direct3D, destroys the window.
void D3DFEShutDown(void);
// Shows or hides the system cursor, at most once each way.
void D3DFEShowCursor(BOOL show);
