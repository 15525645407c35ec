// Checking a requested configuration, and the window rectangle for a client size.
#pragma once

#include <windows.h>

// 1 = accepted (the values hold the configuration to build), 0 = refused.
int D3DFECheckRenderingVariables(int *driver, int *fullScreen, int *mode, int *zBuffer,
                                 int *zFormat, int *buffering, int *device, int fromModesMenu);
// The outer window rectangle for windowWidth x windowHeight, centred on the screen.
void D3DFEComputeWindowRect(void);
