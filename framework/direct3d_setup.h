// Building and releasing everything that rendering needs for one configuration.
#pragma once

#include "framework/shell_state.h"

#include <windows.h>

// The configuration ShellState holds now.
D3DFEChoice D3DFECurrentChoice(void);
// Builds DirectDraw, the surfaces, the device and the viewport, then calls InitView.
BOOL D3DFEInitialiseDirect3D(int driver, int fullScreen, int mode, int zBuffer, int buffering,
                             int device, int zFormat);
// Releases everything (FreeView first); safe when nothing exists.
void D3DFEReleaseAll(void);
// The one way to close the program: stops frames, releases Direct3D, destroys the window.
void D3DFEShutDown(void);
// Releases everything and builds the choice; when that fails the program ends,
// after failureLog and a box when failureLog is given.
void D3DFERebuild(const D3DFEChoice *choice, const char *failureLog);
// Releases the texture table's surfaces and forgets the format choice.
void D3DFEReleaseTextures(void);
// Confines the cursor to the window's client area.
void D3DFEClipCursorToClient(void);
