// Kalvex: the contract between the framework and the application it hosts.
// The application supplies the six callbacks below (bound at link time) and
// configures the framework from StartApplication with D3DFEConfigure.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// ---------------------------------------------------------------- preference flags
#define D3DFE_SECONDARY 0x00000001
#define D3DFE_RGB_DEVICE 0x00000002
#define D3DFE_REF_DEVICE 0x00000004
#define D3DFE_ZBUFFER 0x00000008
#define D3DFE_SINGLE_BUFFER 0x00000010
#define D3DFE_TRIPLE_BUFFER 0x00000020
#define D3DFE_CLEAR 0x00000040
#define D3DFE_FULLSCREEN 0x00000080
#define D3DFE_PRIMARY_ONLY 0x00000100
#define D3DFE_SECONDARY_ONLY 0x00000200
#define D3DFE_FORCE_ZBUFFER 0x00000400
#define D3DFE_LOCK_ZBUFFER 0x00000800
#define D3DFE_FORCE_SINGLE_BUFFER 0x00001000
#define D3DFE_FORCE_DOUBLE_BUFFER 0x00002000
#define D3DFE_FORCE_TRIPLE_BUFFER 0x00004000
#define D3DFE_FORCE_CLEAR 0x00008000
#define D3DFE_FORCE_NO_CLEAR 0x00010000
#define D3DFE_FORCE_FULLSCREEN 0x00020000
#define D3DFE_NO_SINGLE_BUFFER 0x00040000
#define D3DFE_NO_TRIPLE_BUFFER 0x00080000
#define D3DFE_MODES_UP_TO_1024 0x00100000
#define D3DFE_FIXED_WINDOW 0x00200000
#define D3DFE_NO_ZCLEAR 0x00400000
#define D3DFE_SMALL_WINDOW 0x00800000
#define D3DFE_PER_FRAME_FPS 0x01000000
#define D3DFE_STENCIL 0x02000000
#define D3DFE_NO_VSYNC 0x04000000
#define D3DFE_NO_TNL 0x08000000
#define D3DFE_NO_FAILURE_MESSAGES 0x10000000
#define D3DFE_NO_MENU 0x20000000
#define D3DFE_NO_MEMORY_CHECK 0x80000000

// ---------------------------------------------------------------- readable variables
#define D3DFE_VAR_INSTANCE 1
#define D3DFE_VAR_PREV_INSTANCE 2
#define D3DFE_VAR_WINDOW 3
#define D3DFE_VAR_FULLSCREEN 4
#define D3DFE_VAR_PRIMARY_SURFACE 5
#define D3DFE_VAR_BACK_BUFFER 6
#define D3DFE_VAR_ZBUFFER 7
#define D3DFE_VAR_DEVICE_GUID 8
#define D3DFE_VAR_BPP 9
#define D3DFE_VAR_BUFFERING 10
#define D3DFE_VAR_FPS 11
#define D3DFE_VAR_SETTING 12

// ---------------------------------------------------------------- application callbacks
// Once, after the window exists (hidden) and the tables are filled; configure here.
void StartApplication(HINSTANCE instance, HWND window, const char *commandLine);
// Once, when the program ends after StartApplication has run.
void EndApplication(void);
// After every Direct3D set-up; create per-device resources. FALSE ends the program.
BOOL InitView(IDirectDraw7 *directDraw, IDirect3D7 *direct3D, IDirect3DDevice7 *device, DWORD width,
              DWORD height);
// Before every Direct3D release that follows a successful InitView.
void FreeView(void);
// Once per frame, between the clear and the presentation. FALSE ends the program.
BOOL RenderScene(IDirect3DDevice7 *device);
// Every message of the framework window, before the framework handles it.
void AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- framework calls
// Sets one of the "_Default..." variables, or configures the application
// (caption, menu, accelerators, icon, preference flags). The value is
// pointer-sized because "_DefaultPausedMessage" passes a text pointer in it.
void D3DFEConfigure(const char *name, HMENU menu, HACCEL accelerators, HICON icon, DWORD_PTR value);
// Writes variable `number` (D3DFE_VAR_...) to *value: a pointer-sized value for
// the handles and pointers (1-3, 5-8), a 32-bit value for the others (4, 9-12).
void D3DFEGetVariable(int number, void *value);

// Longest bitmap name the texture loader accepts: its log lines and the alpha
// bitmap's name are formatted into 512-byte buffers.
#define D3DFE_MAX_TEXTURE_NAME 400

// Loads 24-bit bitmap `name` (a program resource, else a file; alpha from
// bitmap "t"+name when translucent) into a texture of the current device, in
// its best 16-bit opaque or translucent format; 1 = loaded, *texture = the
// texture surface. The framework keeps the texture and releases it with
// Direct3D: the application never releases it.
int D3DFELoadTexture(const char *name, int translucent, IDirectDrawSurface7 **texture);
