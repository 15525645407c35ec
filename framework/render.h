// One frame: AUTOKILL, clear, lost surfaces, RenderScene, presentation, capture.
#pragma once

#include <windows.h>

// FALSE on a failure that must end the program.
BOOL D3DFERender(void);
// Restores every lost texture, the z-buffer and the primary surface; FALSE
// when a restore failed.
BOOL CheckForLostSurfaces(void);
// Frames per second from the time since the previous call (the last frame only).
int D3DFEFrameRate(void);
