// Fitting a configuration to the machine, and the window rectangle.
#include "framework/window/fitting.h"

#include "framework/kalvex.h"
#include "framework/shell_state.h"

// The client area never starts above this line before the frame is added.
#define D3DFE_CLIENT_TOP_MIN 38

// Provisional until the fitting checks land: every configuration is accepted
// as it is.
int D3DFECheckRenderingVariables(int *driver, int *fullScreen, int *mode, int *zBuffer,
                                 int *zFormat, int *buffering, int *device, int fromModesMenu) {
    ShellState.notReady = 0;
    return 1;
}

void D3DFEComputeWindowRect(void) {
    ShellStateRecord &s = ShellState;
    DWORD x = (s.screenWidth - s.windowWidth) >> 1;
    DWORD y = (s.screenHeight - s.windowHeight) >> 1;
    if (y < D3DFE_CLIENT_TOP_MIN)
        y = D3DFE_CLIENT_TOP_MIN;
    RECT rect;
    SetRect(&rect, (int)x, (int)y, (int)(x + s.windowWidth - 1), (int)(y + s.windowHeight - 1));
    AdjustWindowRect(&rect, s.windowStyle, (s.preferences & D3DFE_NO_MENU) ? FALSE : TRUE);
    s.frameLeft = rect.left;
    s.frameTop = rect.top;
    s.frameWidth = (DWORD)(rect.right - rect.left + 1);
    s.frameHeight = (DWORD)(rect.bottom - rect.top + 1);
    s.borderWidth = s.frameWidth - s.windowWidth;
    s.borderHeight = s.frameHeight - s.windowHeight;
}
