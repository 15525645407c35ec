// Draws a small scene with the RGB Emulation device into a 320x240 window:
// on the left a 2x2 red and white texture stretched over 160x240, on the
// right a Gouraud-lit quad (blue, green growing to the right) with a red
// specular, and across the middle a half-transparent green quad in front,
// blended over both. The log says where the picture is once it is shown.
//
//   d3d_scene [seconds]
#include <windows.h>
#include <d3d.h>

#include "tests/support/pixel_formats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Renders into an offscreen surface and copies it to the window until the time is up. WinMain
// makes the window, SetUp fills a Scene with the DirectDraw and Direct3D objects, and the loop
// then calls Draw and Present in turn. Release drops whatever SetUp managed to create, so a set-up
// that stops halfway needs no clean-up of its own. The exit code tells where a run ended: 2 for no
// window, 3 for set-up, 4 for drawing, 0 for a full run.
const int kWidth = 320;
const int kHeight = 240;

// Every pointer starts null and is filled by SetUp as it goes; Release depends on null meaning
// "not created".
struct Scene {
    HWND window = nullptr;
    IDirectDraw7 *directDraw = nullptr;
    IDirect3D7 *direct3D = nullptr;
    IDirectDrawSurface7 *primary = nullptr;
    IDirectDrawSurface7 *back = nullptr;
    IDirectDrawSurface7 *zBuffer = nullptr;
    IDirectDrawSurface7 *texture = nullptr;
    IDirectDrawClipper *clipper = nullptr;
    IDirect3DDevice7 *device = nullptr;
};

void Log(const char *text) {
    OutputDebugStringA(text);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A zero width or a null format leaves the matching flag out, and DirectDraw then ignores that
// field. Failure comes back as null, which SetUp checks for all its surfaces at once.
IDirectDrawSurface7 *CreateSurface(IDirectDraw7 *directDraw, DWORD width, DWORD height, DWORD caps,
                                   const DDPIXELFORMAT *format) {
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    // The primary (no size) takes the display's size and format.
    desc.dwFlags =
        DDSD_CAPS | (width ? DDSD_WIDTH | DDSD_HEIGHT : 0) | (format ? DDSD_PIXELFORMAT : 0);
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = caps;
    if (format)
        desc.ddpfPixelFormat = *format;
    IDirectDrawSurface7 *surface = NULL;
    return directDraw->CreateSurface(&desc, &surface, NULL) == DD_OK ? surface : NULL;
}

// A 2x2 565 texture: red and white on the diagonals.
BOOL FillTexture(IDirectDrawSurface7 *texture) {
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (texture->Lock(NULL, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, NULL) != DD_OK)
        return FALSE;
    const WORD texels[2][2] = {{0xF800, 0xFFFF}, {0xFFFF, 0xF800}};
    // Copied row by row because the pitch can be larger than the 4 bytes that two 16-bit texels
    // take.
    for (int y = 0; y < 2; ++y)
        memcpy((BYTE *)desc.lpSurface + y * desc.lPitch, texels[y], sizeof(texels[y]));
    texture->Unlock(NULL);
    return TRUE;
}

// Logs the step that failed.
BOOL Step(BOOL ok, const char *what) {
    // Hands ok back unchanged, so steps can be chained with ||: the first failure is logged and
    // the later steps are not run.
    if (!ok) {
        char line[128];
        snprintf(line, sizeof(line), "d3d scene: %s failed\n", what);
        Log(line);
    }
    return ok;
}

// Stops at the first failure and leaves what exists so far in the Scene, for the caller to pass to
// Release.
BOOL SetUp(Scene *s) {
    void *object = NULL;
    if (!Step(DirectDrawCreateEx(NULL, &object, IID_IDirectDraw7, NULL) == DD_OK,
              "DirectDrawCreateEx"))
        return FALSE;
    s->directDraw = (IDirectDraw7 *)object;
    if (!Step(s->directDraw->SetCooperativeLevel(s->window, DDSCL_NORMAL) == DD_OK,
              "SetCooperativeLevel") ||
        !Step(s->directDraw->QueryInterface(IID_IDirect3D7, (LPVOID *)&s->direct3D) == DD_OK,
              "QueryInterface"))
        return FALSE;
    s->primary = CreateSurface(s->directDraw, 0, 0, DDSCAPS_PRIMARYSURFACE, NULL);
    // DDSCAPS_3DDEVICE lets the device render into this surface. With no format given it takes the
    // display's, so Present copies without converting.
    s->back = CreateSurface(s->directDraw, kWidth, kHeight,
                            DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, NULL);
    DDPIXELFORMAT zFormat = test_support::DepthFormat(16, 0xFFFF);
    s->zBuffer = CreateSurface(s->directDraw, kWidth, kHeight,
                               DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY, &zFormat);
    DDPIXELFORMAT rgb565 = test_support::KnownFormat(test_support::PixelFormat::R5G6B5);
    s->texture =
        CreateSurface(s->directDraw, 2, 2, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, &rgb565);
    // The depth buffer is attached before CreateDevice below, so that the device finds it on its
    // render target.
    if (!Step(s->primary && s->back && s->zBuffer && s->texture, "CreateSurface") ||
        !Step(FillTexture(s->texture), "Lock") ||
        !Step(s->back->AddAttachedSurface(s->zBuffer) == DD_OK, "AddAttachedSurface"))
        return FALSE;
    // The clipper confines blits on the primary to the visible part of the window; without it they
    // would paint over other windows.
    if (!Step(s->directDraw->CreateClipper(0, &s->clipper, NULL) == DD_OK &&
                  s->clipper->SetHWnd(0, s->window) == DD_OK &&
                  s->primary->SetClipper(s->clipper) == DD_OK,
              "clipper"))
        return FALSE;
    return Step(s->direct3D->CreateDevice(IID_IDirect3DRGBDevice, s->back, &s->device) == D3D_OK,
                "CreateDevice");
}

// Builds a vertex that is already transformed: x and y are pixels in the target, and an rhw of 1
// means no perspective.
D3DTLVERTEX Vertex(float x, float y, float z, D3DCOLOR colour, D3DCOLOR specular, float u,
                   float v) {
    D3DTLVERTEX vertex;
    memset(&vertex, 0, sizeof(vertex));
    vertex.sx = x;
    vertex.sy = y;
    vertex.sz = z;
    vertex.rhw = 1.0f;
    vertex.color = colour;
    vertex.specular = specular;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

BOOL Draw(Scene *s) {
    IDirect3DDevice7 *d = s->device;
    // Depth is cleared to 1.0, the farthest value, so the quads at 0.5 pass the depth test in
    // every frame.
    if (d->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00202040, 1.0f, 0) != D3D_OK ||
        d->BeginScene() != D3D_OK)
        return FALSE;
    // Textured: white diffuse modulated by the texture.
    D3DTLVERTEX textured[4] = {
        Vertex(0, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0), Vertex(160, 0, 0.5f, 0xFFFFFFFF, 0, 1, 0),
        Vertex(0, 240, 0.5f, 0xFFFFFFFF, 0, 0, 1), Vertex(160, 240, 0.5f, 0xFFFFFFFF, 0, 1, 1)};
    // Texture coordinates run from 0 to 1 over 160x240 pixels, so each of the 2x2 texels covers
    // 80x120.
    d->SetTexture(0, s->texture);
    BOOL ok = d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, textured, 4, 0) == D3D_OK;
    // Unbound again so that the next two quads take their colour from the vertices alone.
    d->SetTexture(0, NULL);
    // Lit: Gouraud blue to cyan with a red specular highlight added.
    D3DTLVERTEX lit[4] = {Vertex(160, 0, 0.5f, 0xFF0000FF, 0x400000, 0, 0),
                          Vertex(320, 0, 0.5f, 0xFF00FFFF, 0x400000, 0, 0),
                          Vertex(160, 240, 0.5f, 0xFF0000FF, 0x400000, 0, 0),
                          Vertex(320, 240, 0.5f, 0xFF00FFFF, 0x400000, 0, 0)};
    // The specular colour is added after shading: the left edge becomes 0x0000FF + 0x400000 =
    // 0x4000FF.
    d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
    ok = ok && d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, lit, 4, 0) == D3D_OK;
    d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
    // Blended: half-transparent green in front of both.
    D3DTLVERTEX glass[4] = {
        Vertex(120, 80, 0.25f, 0x8000FF00, 0, 0, 0), Vertex(200, 80, 0.25f, 0x8000FF00, 0, 0, 0),
        Vertex(120, 160, 0.25f, 0x8000FF00, 0, 0, 0), Vertex(200, 160, 0.25f, 0x8000FF00, 0, 0, 0)};
    // Drawn last, because blending mixes with what the target already holds. Its depth of 0.25
    // puts it in front of the 0.5 quads.
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    // Alpha 0x80 is 128 of 255, so about half the green is added to about half of what lies
    // behind: over red that gives roughly 0x7F8000.
    d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ok = ok && d->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, glass, 4, 0) == D3D_OK;
    d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
    // EndScene stands first so that it runs even after a failed draw and the scene is closed
    // either way.
    return d->EndScene() == D3D_OK && ok;
}

BOOL Present(Scene *s) {
    // The primary is the whole screen, so the client area's corner is converted to screen
    // coordinates, afresh for each frame in case the window has moved.
    POINT origin = {0, 0};
    ClientToScreen(s->window, &origin);
    RECT dest = {origin.x, origin.y, origin.x + kWidth, origin.y + kHeight};
    RECT source = {0, 0, kWidth, kHeight};
    return s->primary->Blt(&dest, s->back, &source, DDBLT_WAIT, NULL) == DD_OK;
}

// Goes from the users to the used: the device before its surfaces, the DirectDraw object last. The
// pointers are not cleared, so call it once per Scene.
void Release(Scene *s) {
    IUnknown *objects[] = {s->device,  s->texture, s->zBuffer,  s->back,
                           s->clipper, s->primary, s->direct3D, s->directDraw};
    for (IUnknown *object : objects) {
        if (object)
            object->Release();
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    // The command line comes without the program's name. Text that is not a number makes atoi
    // return 0, and then no frame is drawn.
    const int seconds = commandLine[0] ? atoi(commandLine) : 5;
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof(windowClass));
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "D3DSceneClass";
    RegisterClassA(&windowClass);
    RECT frame = {100, 100, 100 + kWidth, 100 + kHeight};
    // Grows the rectangle by the borders and caption, so that the client area itself is 320x240.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    Scene s;
    s.window = CreateWindowExA(0, "D3DSceneClass", "Direct3D scene", WS_OVERLAPPEDWINDOW,
                               frame.left, frame.top, frame.right - frame.left,
                               frame.bottom - frame.top, NULL, NULL, instance, NULL);
    if (!s.window)
        return 2;
    ShowWindow(s.window, SW_SHOW);
    if (!SetUp(&s)) {
        Release(&s);
        return 3;
    }
    BOOL announced = FALSE;
    int result = 0;
    DWORD end = GetTickCount() + (DWORD)seconds * 1000;
    // The signed difference stays right when the tick count wraps: an end of 0x100 seen from
    // 0xFFFFFF00 leaves 0x200, or 512 ms.
    while ((LONG)(end - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                end = GetTickCount();
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (!Draw(&s) || !Present(&s)) {
            Log("d3d scene: drawing failed\n");
            result = 4;
            break;
        }
        // Logged once, after the first successful Present, so whoever reads the line can already
        // find the picture at that place.
        if (!announced) {
            char line[64];
            POINT origin = {0, 0};
            ClientToScreen(s.window, &origin);
            snprintf(line, sizeof(line), "d3d scene: shown at %ld,%ld\n", (long)origin.x,
                     (long)origin.y);
            Log(line);
            announced = TRUE;
        }
        Sleep(20);
    }
    // Released while the window still exists, since the clipper and the cooperative level refer to
    // it.
    Release(&s);
    DestroyWindow(s.window);
    return result;
}
