// The small services every layer of the framework uses; they call no other
// part of the framework.
#pragma once

#include <windows.h>

// Frame-rate timer identifier and period: started by WinMain, stopped by D3DFEShutDown.
#define D3DFE_TIMER_ID 99
#define D3DFE_TIMER_PERIOD 2000

// Gives ShellState its start values (frameCount, driverCount and the default
// screen and option values keep theirs).
void D3DFESetDefaults(void);
// Shows or hides the system cursor, at most once each way.
void D3DFEShowCursor(BOOL show);
// Around the framework's own moves, sizes, menu and cooperative-level changes:
// the window procedure ignores the size and move messages they cause. Begin
// returns the outer value, which End puts back, so guards may nest.
int D3DFEBeginInternalChange(void);
void D3DFEEndInternalChange(int outer);
