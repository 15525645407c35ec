// The demonstration's callbacks: the framework calls these at the moments of
// its start-up, set-ups, frames and end.
#include "framework/kalvex.h"

// The demonstration's preference flags: z-buffer on, triple buffering and a
// render target cleared every frame.
#define BOBLING_PREFERENCES (D3DFE_ZBUFFER | D3DFE_TRIPLE_BUFFER | D3DFE_CLEAR)

void StartApplication(HINSTANCE instance, HWND window, const char *commandLine) {
    HICON icon = LoadIconA(instance, "ICO_ZNQ");
    HACCEL accelerators = LoadAcceleratorsA(instance, "ACCEL_BOBLING");
    HMENU menu = LoadMenuA(instance, "MENU_BOBLING");
    D3DFEConfigure("BOBLING Specular Highlights", menu, accelerators, icon, BOBLING_PREFERENCES);
}

void EndApplication(void) {}

BOOL InitView(IDirectDraw7 *directDraw, IDirect3D7 *direct3D, IDirect3DDevice7 *device, DWORD width,
              DWORD height) {
    return TRUE;
}

void FreeView(void) {}

BOOL RenderScene(IDirect3DDevice7 *device) {
    return TRUE;
}

void AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {}
