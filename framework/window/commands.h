// The framework's menu and accelerator commands (WM_COMMAND).
#pragma once

#include "framework/shell_state.h"

#include <windows.h>

// Carries out a framework command; FALSE when the id is not the framework's.
BOOL D3DFEHandleCommand(WORD id);
// Checks the given selection and, when accepted, rebuilds Direct3D from what
// the check hands back; a failed rebuild shuts the program down.
void D3DFEReconfigure(D3DFEChoice choice, int fromModesMenu);
// The status line (mode or window size, depth, z-buffer, buffering, rate) to the log.
void D3DFELogStatus(void);
