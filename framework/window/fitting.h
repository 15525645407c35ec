// Checking a requested configuration against the machine, the video-memory
// estimates, the window rectangle for a client size, and GDI over full screen.
#pragma once

#include "framework/shell_state.h"

#include <windows.h>

// 1 = accepted (the values hold the configuration to build), 0 = refused
// (they are unchanged). Corrections are confirmed in OK/Cancel boxes.
int D3DFECheckRenderingVariables(int *driver, int *fullScreen, int *mode, int *zBuffer,
                                 int *zFormat, int *buffering, int *device, int fromModesMenu);
// D3DFECheckRenderingVariables on a choice record (its z-buffer flag and format stay).
int D3DFECheckChoice(D3DFEChoice *choice, int fromModesMenu);
// 1 when a window of this client size (and its z-buffer) fits the driver's free memory.
int D3DFECheckWindowMemory(int driver, DWORD width, DWORD height, int zBuffer, DWORD zBits);
// 1 when a full-screen mode with its buffers (and z-buffer) fits the given memory.
int D3DFECheckModeMemory(int driver, DWORD width, DWORD height, DWORD bpp, int zBuffer, DWORD zBits,
                         int buffers, DWORD totalMemory, DWORD freeZBufferMemory);
// The outer window rectangle for windowWidth x windowHeight, centred on the screen.
void D3DFEComputeWindowRect(void);
// Makes menus and message boxes visible over a full-screen display.
void D3DFEShowGDI(void);
// The DDBD_ flag of a bit depth; 0 for depths without one.
DWORD D3DFEBitDepthFlag(DWORD bits);
// The depth of z-buffer format `format` of a driver's device; 0 when there is no such format.
DWORD D3DFEZBitDepth(int driver, int device, int format);
