// Start-up and main loop: WinMain is here, with the Windows version check.
#pragma once

#include <windows.h>

// TRUE when the running Windows is at least major.minor with the service pack.
BOOL D3DFECheckWindowsVersion(DWORD major, DWORD minor, DWORD servicePack);
