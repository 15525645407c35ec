// DirectDraw drivers, display modes, Direct3D devices and z-buffer formats:
// the tables of ShellState and the look-ups over them.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// Fills every table; FALSE stops the program.
BOOL D3DFEGetDirectDrawConfig(void);
// The enumeration callbacks: each stores into the tables of the driver (and
// device) named by driverIndex (and deviceIndex); nonzero goes on.
BOOL WINAPI EnumDriversCallback(GUID *guid, LPSTR description, LPSTR name, LPVOID context,
                                HMONITOR monitor);
HRESULT WINAPI EnumModesCallback(LPDDSURFACEDESC2 desc, LPVOID context);
HRESULT CALLBACK EnumDevicesCallback(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc,
                                     LPVOID context);
HRESULT CALLBACK EnumZBufferCallback(LPDDPIXELFORMAT format, LPVOID context);
// Index of the driver's first device with this GUID, else -1.
int D3DFEFindDevice(int driver, const GUID *guid);
// The device a driver starts with: T&L HAL, else HAL, else the first.
int D3DFEPreferredDevice(int driver);
// Index of the driver's first mode equal in all three, else -1.
int D3DFEFindMode(int driver, DWORD width, DWORD height, DWORD bpp);
// The device's first z-buffer format with (or without) a stencil buffer, else 0.
int D3DFEChooseZBufferFormat(int driver, int device, BOOL stencil);
// Free video memory for surfaces with these capabilities (0 on failure).
DWORD D3DFEFreeVideoMemoryInfo(IDirectDraw7 *directDraw, DWORD surfaceCaps);
// Total video memory for surfaces with these capabilities (0 on failure).
DWORD D3DFETotalVideoMemoryInfo(IDirectDraw7 *directDraw, DWORD surfaceCaps);
// Free frame-buffer and z-buffer memory of the driver, and whether one pool serves both.
void D3DFEComputeFreeVideoMemory(int driver, IDirectDraw7 *directDraw);
// Number of set bits.
int CountBits(DWORD value);
