// Building and releasing everything that rendering needs for one configuration.
#pragma once

#include <windows.h>

// Builds DirectDraw, the surfaces, the device and the viewport, then calls InitView.
BOOL D3DFEInitialiseDirect3D(int driver, int fullScreen, int mode, int zBuffer, int buffering,
                             int device, int zFormat);
// Releases everything (FreeView first); safe when nothing exists.
void D3DFEReleaseAll(void);
// Releases the texture table's surfaces and forgets the format choice.
void D3DFEReleaseTextures(void);
// Confines the cursor to the window's client area.
void D3DFEClipCursorToClient(void);
