// The small services every layer of the framework uses: the start values,
// the cursor and the internal-change guard.
#include "framework/services.h"

#include "framework/shell_state.h"

#include <string.h>

// Interface pointers and menu handles are overwritten without being released, so this must run
// before any of them is created.
void D3DFESetDefaults(void) {
    ShellStateRecord &s = ShellState;
    s.minWindowWidth = 128;
    s.minWindowHeight = 128;
    s.notReady = 1;
    // The guard starts raised, as if an internal change were under way.
    s.internalChange = 1;
    s.vsync = 1;

    s.directDraw = NULL;
    s.primarySurface = NULL;
    s.backBuffer = NULL;
    s.zBuffer = NULL;
    s.clipper = NULL;
    s.direct3D = NULL;
    s.device = NULL;
    s.appIcon = NULL;
    s.windowStyle = 0;
    s.windowSizeSet = 0;
    s.minimized = 0;
    s.zBufferOn = 0;
    s.renderingActive = 0;
    s.fullScreen = 0;
    s.clearTarget = 0;
    s.displayChanged = 0;
    s.viewReady = 0;
    s.autoKill = 0;
    s.autoKillFired = 0;
    s.noZClear = 0;
    s.reclipCursor = 0;
    s.menuBar = NULL;
    s.fileMenu = NULL;
    s.devicesMenu = NULL;
    s.bufferingMenu = NULL;
    s.modesMenu = NULL;
    s.appMenu = NULL;
    s.accelerators = NULL;

    s.driverIndex = -1;
    s.modeIndex = -1;
    s.deviceIndex = -1;
    s.zFormatIndex = -1;
    // Zero means no request: D3DFEApplyPreferences then keeps the z-buffer format it chose itself.
    s.requestedZBits = 0;
    s.requestedStencilBits = 0;
    s.framesPerSecond = 0;
    s.framesSinceTimer = 0;
    // Frame 0 can be captured, so "no capture" needs -1.
    s.captureFrame = -1;
    s.setting = -1;
    D3DFEEmptyTextureTable();
    s.preferences = 0;
    strcpy(s.caption, "Kalvex");
    s.windowWidth = 640;
    s.windowHeight = 480;
    s.maxWindowWidth = 1024;
    s.maxWindowHeight = 768;
    s.bufferingMode = 2;
    s.autoKillFrames = 20;
    s.clearColour = 0x00969696;
    s.captureDirectory[0] = '\0';
    strcpy(s.pausedMessage, "Loading");
    // The cursor is visible when the program starts.
    s.cursorShown = 1;
}

// ShowCursor keeps a display count, not a switch. Two hides in a row would need two shows, so
// cursorShown lets a call through only when the state changes.
void D3DFEShowCursor(BOOL show) {
    if (show && !ShellState.cursorShown) {
        ShowCursor(TRUE);
        ShellState.cursorShown = 1;
    } else if (!show && ShellState.cursorShown) {
        ShowCursor(FALSE);
        ShellState.cursorShown = 0;
    }
}

int D3DFEBeginInternalChange(void) {
    int outer = ShellState.internalChange;
    ShellState.internalChange = 1;
    return outer;
}

// Restoring the saved value, not 0, is what allows nesting: an inner guard gets 1 and puts back 1,
// and only the outermost returns to 0.
void D3DFEEndInternalChange(int outer) {
    ShellState.internalChange = outer;
}
