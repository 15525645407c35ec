// One frame: AUTOKILL, clear, lost surfaces, RenderScene, presentation, capture.
#pragma once

#include <windows.h>

// FALSE on a failure that must end the program.
BOOL D3DFERender(void);
