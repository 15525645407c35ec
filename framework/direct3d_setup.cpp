// Direct3D set-up and release.
#include "framework/direct3d_setup.h"

#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/startup.h"
#include "framework/window/menus.h"

// Releases a COM object when present and clears its field.
template <typename Interface> static void D3DFERelease(Interface *&object) {
    if (object) {
        object->Release();
        object = NULL;
    }
}

// Provisional until the Direct3D set-up lands: records the choice, creates no
// object, hands InitView null objects and the render size, and enables frames.
BOOL D3DFEInitialiseDirect3D(int driver, int fullScreen, int mode, int zBuffer, int buffering,
                             int device, int zFormat) {
    ShellStateRecord &s = ShellState;
    OutputDebugStringA("*******************************\n");
    OutputDebugStringA("** Kalvex Initialising D3D **\n");
    OutputDebugStringA("*******************************\n");
    s.fullScreen = fullScreen;
    s.modeIndex = mode;
    s.zBufferOn = zBuffer;
    s.bufferingMode = buffering;
    s.deviceIndex = device;
    s.zFormatIndex = zFormat;
    s.driverIndex = driver;
    s.notReady = 1;
    s.renderingActive = 0;

    if (!D3DFEBuildMenus()) {
        D3DFEShowCursor(TRUE);
        OutputDebugStringA(
            "Kalvex *ERROR* : D3DFEBuildMenus() failed in D3DFEInitialiseDirect3D\n");
        return FALSE;
    }
    if (!InitView(NULL, NULL, NULL, s.windowWidth, s.windowHeight)) {
        if (!(s.preferences & D3DFE_NO_FAILURE_MESSAGES)) {
            OutputDebugStringA("Kalvex *ERROR* : InitView() failed.\n");
            MessageBoxA(s.window, "The InitView() function has failed\nExiting program", s.caption,
                        MB_OK | MB_ICONERROR);
        }
        return FALSE;
    }
    s.viewReady = 1;
    D3DFEUpdateMenus();
    s.notReady = 0;
    s.displayChanged = 0;
    s.renderingActive = 1;
    return TRUE;
}

void D3DFEReleaseTextures(void) {
    if (ShellState.device)
        ShellState.device->SetTexture(0, NULL);
    for (int i = 0; i < D3DFE_MAX_TEXTURES; i++)
        D3DFERelease(TextureTable.textures[i]);
    D3DFEEmptyTextureTable();
}

// Provisional until the Direct3D set-up lands: the application's part and the
// objects; the z-buffer detachment, cooperative level and menus come with it.
void D3DFEReleaseAll(void) {
    ShellStateRecord &s = ShellState;
    s.renderingActive = 0;
    D3DFEReleaseTextures();
    if (s.viewReady) {
        FreeView();
        s.viewReady = 0;
    }
    D3DFERelease(s.device);
    D3DFERelease(s.zBuffer);
    D3DFERelease(s.clipper);
    D3DFERelease(s.backBuffer);
    D3DFERelease(s.primarySurface);
    D3DFERelease(s.direct3D);
    D3DFERelease(s.directDraw);
}
