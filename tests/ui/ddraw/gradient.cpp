// Draws a gradient into a back buffer and presents it, in a window (blit to
// the clipped primary) or in full screen at 640x480x16 (flip). Red grows to
// the right, green downwards, blue is 0x40 throughout. The log says where
// the picture is once it is on screen.
//
//   ddraw_gradient window|fullscreen [seconds]
#include <windows.h>
#include <ddraw.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shows one gradient through either of DirectDraw's two ways of presenting. The first word of the
// command line chooses SetUpWindowed or SetUpFullScreen, which creates the surfaces and draws the
// first picture, and Present then runs in a loop until the time is up. In a window the back buffer
// is drawn once and copied again and again; in full screen it is redrawn after each flip. Pack
// adapts the colours to whatever pixel format the surface reports.
const int kWindowWidth = 320;
const int kWindowHeight = 240;

// The clipper stays null in full screen. Release reads fullScreen to tell whether the back buffer
// is a surface of its own or part of the primary's flip chain.
struct Presenter {
    HWND window = nullptr;
    IDirectDraw7 *directDraw = nullptr;
    IDirectDrawSurface7 *primary = nullptr;
    IDirectDrawSurface7 *back = nullptr;
    IDirectDrawClipper *clipper = nullptr;
    bool fullScreen = false;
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

// Packs 8-bit channels into the surface's format from its masks.
DWORD Pack(const DDPIXELFORMAT &format, DWORD r, DWORD g, DWORD b) {
    // For a 565 red mask of 0xF800 the loops find shift 11 and 5 bits, so 255 becomes 255 >> 3 =
    // 31 and lands as 0xF800. Blue 0x40 under the mask 0x001F becomes 8. Channels may be at most 8
    // bits wide, as 8 - bits is a shift count.
    DWORD masks[3] = {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask};
    DWORD values[3] = {r, g, b};
    DWORD pixel = 0;
    for (int i = 0; i < 3; ++i) {
        DWORD mask = masks[i];
        int shift = 0, bits = 0;
        // The test for a zero mask ends the search for a channel the format lacks; that channel
        // then adds nothing to the pixel.
        while (mask && !((mask >> shift) & 1))
            ++shift;
        while ((mask >> (shift + bits)) & 1)
            ++bits;
        pixel |= ((values[i] >> (8 - bits)) << shift) & mask;
    }
    return pixel;
}

BOOL DrawGradient(IDirectDrawSurface7 *surface) {
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (surface->Lock(NULL, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, NULL) != DD_OK)
        return FALSE;
    DWORD bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        // The pitch, not width times pixel size, leads to the next row, since rows can be padded.
        BYTE *row = (BYTE *)desc.lpSurface + y * desc.lPitch;
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            // Dividing by the width less one makes the last column exactly 255; at width 320,
            // column 160 gives 127. Both dimensions must be above 1.
            DWORD pixel = Pack(desc.ddpfPixelFormat, x * 255 / (desc.dwWidth - 1),
                               y * 255 / (desc.dwHeight - 1), 0x40);
            // Copies only the pixel's low bytes, which come first in memory on a little-endian
            // machine: two of them for a 16-bit format.
            memcpy(row + x * bytes, &pixel, bytes);
        }
    }
    return surface->Unlock(NULL) == DD_OK;
}

BOOL SetUpWindowed(Presenter *p) {
    if (p->directDraw->SetCooperativeLevel(p->window, DDSCL_NORMAL) != DD_OK)
        return FALSE;
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (p->directDraw->CreateSurface(&desc, &p->primary, NULL) != DD_OK)
        return FALSE;
    // The descriptor is reused with a size but no pixel format, so the back buffer takes the
    // display's format.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = kWindowWidth;
    desc.dwHeight = kWindowHeight;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    if (p->directDraw->CreateSurface(&desc, &p->back, NULL) != DD_OK)
        return FALSE;
    if (p->directDraw->CreateClipper(0, &p->clipper, NULL) != DD_OK ||
        p->clipper->SetHWnd(0, p->window) != DD_OK || p->primary->SetClipper(p->clipper) != DD_OK)
        return FALSE;
    return DrawGradient(p->back);
}

BOOL SetUpFullScreen(Presenter *p) {
    // The exclusive level has to come first: both the mode change and a flipping primary depend on
    // it.
    if (p->directDraw->SetCooperativeLevel(p->window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) !=
            DD_OK ||
        p->directDraw->SetDisplayMode(640, 480, 16, 0, 0) != DD_OK)
        return FALSE;
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (p->directDraw->CreateSurface(&desc, &p->primary, NULL) != DD_OK)
        return FALSE;
    DDSCAPS2 caps;
    memset(&caps, 0, sizeof(caps));
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // The back buffer was created along with the primary, so it is fetched here rather than made.
    if (p->primary->GetAttachedSurface(&caps, &p->back) != DD_OK)
        return FALSE;
    return DrawGradient(p->back);
}

// Shows the back buffer; a flip swaps the buffers, so the gradient is drawn
// into the new back buffer each time.
BOOL Present(Presenter *p) {
    if (p->fullScreen) {
        // The surfaces are lost when another program takes the display, and Restore fails until it
        // is given back. Returning TRUE keeps the main loop trying instead of ending the run.
        if (p->primary->IsLost() == DDERR_SURFACELOST && p->primary->Restore() != DD_OK)
            return TRUE; // not ours to show yet
        // The flip swaps the memory behind the two surfaces, so p->back now stands for the buffer
        // that was on screen.
        return p->primary->Flip(NULL, DDFLIP_WAIT) == DD_OK && DrawGradient(p->back);
    }
    RECT client;
    GetClientRect(p->window, &client);
    POINT origin = {0, 0};
    ClientToScreen(p->window, &origin);
    RECT dest = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // Source and destination have the same size, so the blit does not scale.
    RECT source = {0, 0, client.right, client.bottom};
    return p->primary->Blt(&dest, p->back, &source, DDBLT_WAIT, NULL) == DD_OK;
}

void Release(Presenter *p) {
    // In full screen the back buffer goes with the primary's chain; only the windowed one is
    // released by itself.
    if (p->back && !p->fullScreen)
        p->back->Release();
    if (p->clipper)
        p->clipper->Release();
    if (p->primary)
        p->primary->Release();
    if (p->directDraw) {
        // Gives up exclusive mode before the object goes. This needs the window, so WinMain
        // destroys it only afterwards.
        p->directDraw->SetCooperativeLevel(p->window, DDSCL_NORMAL);
        p->directDraw->Release();
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    Presenter p;
    // Only the first ten characters are compared; any other argument, or none, means windowed.
    p.fullScreen = strncmp(commandLine, "fullscreen", 10) == 0;
    // The seconds follow the first space: "window 3" runs for 3 seconds, "window" alone for 5.
    const char *space = strchr(commandLine, ' ');
    int seconds = space ? atoi(space + 1) : 5;

    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof(windowClass));
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "GradientClass";
    RegisterClassA(&windowClass);
    RECT frame = {100, 100, 100 + kWindowWidth, 100 + kWindowHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    p.window = CreateWindowExA(0, "GradientClass", "Gradient", WS_OVERLAPPEDWINDOW, frame.left,
                               frame.top, frame.right - frame.left, frame.bottom - frame.top, NULL,
                               NULL, instance, NULL);
    if (!p.window)
        return 2;
    ShowWindow(p.window, SW_SHOW);
    void *object = NULL;
    if (DirectDrawCreateEx(NULL, &object, IID_IDirectDraw7, NULL) != DD_OK)
        return 3;
    p.directDraw = (IDirectDraw7 *)object;
    if (!(p.fullScreen ? SetUpFullScreen(&p) : SetUpWindowed(&p))) {
        Log("gradient: set-up failed\n");
        Release(&p);
        return 4;
    }

    char line[128];
    BOOL announced = FALSE;
    DWORD end = GetTickCount() + (DWORD)seconds * 1000;
    int result = 0;
    // Compared as a signed difference, so a tick count that wraps during the run does not end it
    // early or prolong it.
    while ((LONG)(end - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            // Moving the end to the present makes the outer loop stop at its next check.
            if (message.message == WM_QUIT)
                end = GetTickCount();
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (!Present(&p)) {
            Log("gradient: present failed\n");
            result = 5;
            break;
        }
        if (!announced) {
            POINT origin = {0, 0};
            ClientToScreen(p.window, &origin);
            snprintf(line, sizeof(line), "gradient: shown at %ld,%ld\n", (long)origin.x,
                     (long)origin.y);
            Log(line);
            announced = TRUE;
        }
        Sleep(20);
    }
    Release(&p);
    DestroyWindow(p.window);
    return result;
}
