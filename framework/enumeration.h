// DirectDraw drivers, display modes, Direct3D devices and z-buffer formats:
// the tables of ShellState and the look-ups over them.
#pragma once

#include <windows.h>
#include <ddraw.h>

// Fills every table; FALSE stops the program.
BOOL D3DFEGetDirectDrawConfig(void);
// Index of the driver's first device with this GUID, else -1.
int D3DFEFindDevice(int driver, const GUID *guid);
// Index of the driver's first mode equal in all three, else -1.
int D3DFEFindMode(int driver, DWORD width, DWORD height, DWORD bpp);
// The device's first z-buffer format with (or without) a stencil buffer, else 0.
int D3DFEChooseZBufferFormat(int driver, int device, BOOL stencil);
// Free video memory for surfaces with these capabilities (0 on failure).
DWORD D3DFEFreeVideoMemoryInfo(IDirectDraw7 *directDraw, DWORD surfaceCaps);
// Total video memory for surfaces with these capabilities (0 on failure).
DWORD D3DFETotalVideoMemoryInfo(IDirectDraw7 *directDraw, DWORD surfaceCaps);
// Number of set bits.
int CountBits(DWORD value);
