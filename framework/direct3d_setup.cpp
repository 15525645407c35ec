// Direct3D set-up and release.
#include "framework/direct3d_setup.h"

#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/services.h"
#include "framework/window/menus.h"

#include <stdio.h>
#include <string.h>

// Text buffer of a menu item read back while the menus are taken down.
#define D3DFE_MENU_TEXT_SIZE 64

// Releases a COM object when present and clears its field.
template <typename Interface> static void D3DFERelease(Interface *&object) {
    if (object) {
        object->Release();
        // The cleared field turns a second release into a no-op, which lets D3DFEReleaseAll run
        // after a set-up that stopped halfway.
        object = NULL;
    }
}

// How a set-up failure reports: whether the cursor is made visible first and
// whether the box comes before the log line (the surface creations).
enum D3DFEReportOrder { D3DFE_LOG_FIRST, D3DFE_BOX_FIRST };

// The result is FALSE in every case, so a caller can report and fail in one return statement.
// Nothing is released here: objects already made stay in ShellState until D3DFEReleaseAll.
static BOOL D3DFESetupFailure(const char *logLine, const char *boxText, BOOL showCursor,
                              D3DFEReportOrder order) {
    ShellStateRecord &s = ShellState;
    // The cursor has to come back before the box opens, since the box waits for the user to answer
    // it.
    if (showCursor)
        D3DFEShowCursor(TRUE);
    if (order == D3DFE_LOG_FIRST)
        OutputDebugStringA(logLine);
    MessageBoxA(s.window, boxText, s.caption, MB_OK | MB_ICONERROR);
    if (order == D3DFE_BOX_FIRST)
        OutputDebugStringA(logLine);
    return FALSE;
}

// Covers both video memory and system memory running out, so that the message can suggest a
// smaller size instead of a plain failure.
static BOOL D3DFEOutOfMemory(HRESULT result) {
    return result == DDERR_OUTOFVIDEOMEMORY || result == E_OUTOFMEMORY;
}

// A zeroed surface description with its size set.
static void D3DFEClearSurfaceDesc(DDSURFACEDESC2 *desc) {
    memset(desc, 0, sizeof(*desc));
    // DirectDraw rejects a description whose dwSize is not set, so every reuse of one goes through
    // here; the zeroing also drops flags left from the previous call.
    desc->dwSize = sizeof(*desc);
}

// The mode's width and height in full screen, the client size in a window.
static void D3DFERenderSize(DWORD *width, DWORD *height) {
    ShellStateRecord &s = ShellState;
    // Both branches give the size of the render target, which the z-buffer and viewport must
    // match. The full-screen branch needs valid driver and mode indices, as they are not checked.
    if (s.fullScreen) {
        const DisplayMode &mode = s.modes[s.driverIndex][s.modeIndex];
        *width = mode.width;
        *height = mode.height;
    } else {
        *width = s.windowWidth;
        *height = s.windowHeight;
    }
}

void D3DFEClipCursorToClient(void) {
    ShellStateRecord &s = ShellState;
    RECT client;
    POINT origin = {0, 0};
    GetClientRect(s.window, &client);
    ClientToScreen(s.window, &origin);
    // GetClientRect starts at 0,0 while ClipCursor wants screen coordinates. With the client
    // origin at 100,50 a 640x480 area becomes 100,50 to 740,530.
    client.left += origin.x;
    client.right += origin.x;
    client.top += origin.y;
    client.bottom += origin.y;
    ClipCursor(&client);
}

// Full screen: exclusive mode, the display mode and the primary surface with
// its flipping chain (or the single front buffer in buffering mode 1).
static BOOL D3DFECreateFullScreenSurfaces(void) {
    ShellStateRecord &s = ShellState;
    const DisplayMode &mode = s.modes[s.driverIndex][s.modeIndex];

    // The calls in this bracket can send messages to the window, and a size message not marked as
    // internal could start a rebuild in the middle of this one. The value in outer is handed back
    // at the end so that brackets can nest.
    int outer = D3DFEBeginInternalChange();
    HRESULT result =
        s.directDraw->SetCooperativeLevel(s.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    D3DFEEndInternalChange(outer);
    if (FAILED(result))
        return D3DFESetupFailure(
            "Kalvex *ERROR* : SetCooperativeLevel() (EXCLUSIVE | FULLSCREEN) failed.\n",
            "Failed to set Cooperative Level to FullScreen\nExiting program", TRUE,
            D3DFE_LOG_FIRST);

    outer = D3DFEBeginInternalChange();
    // Exclusive mode has to be in place already: the flipping chain created below is refused
    // without it.
    result = s.directDraw->SetDisplayMode(mode.width, mode.height, mode.bpp, 0, 0);
    D3DFEEndInternalChange(outer);
    if (FAILED(result)) {
        snprintf(s.messageBuffer, sizeof(s.messageBuffer),
                 "Unable to set display mode to %ux%ux%u\nExiting program", (unsigned)mode.width,
                 (unsigned)mode.height, (unsigned)mode.bpp);
        return D3DFESetupFailure("Kalvex *ERROR* : SetDisplayMode() failed\n", s.messageBuffer,
                                 FALSE, D3DFE_LOG_FIRST);
    }

    DDSURFACEDESC2 desc;
    D3DFEClearSurfaceDesc(&desc);
    // Mode 1 draws straight onto the front buffer and leaves backBuffer NULL. The z-buffer, device
    // and release code test that field to find out which surface is the render target.
    if (s.bufferingMode == 1) {
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
        result = s.directDraw->CreateSurface(&desc, &s.primarySurface, NULL);
        if (FAILED(result))
            return D3DFESetupFailure("Kalvex *ERROR* : CreateSurface() failed (Primary surface)\n",
                                     D3DFEOutOfMemory(result)
                                         ? "Not enough memory to create front buffer\nPlease "
                                           "restart the program with a lower resolution"
                                         : "Failed to create primary surface",
                                     TRUE, D3DFE_BOX_FIRST);
        D3DFEClearSurfaceDesc(&desc);
        if (FAILED(s.primarySurface->GetSurfaceDesc(&desc)))
            return D3DFESetupFailure(
                "Kalvex *ERROR* : GetSurfaceDesc() failed (Primary surface).\n",
                "Unable to get front buffer surface description\nExiting program", TRUE,
                D3DFE_LOG_FIRST);
    } else {
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        // The buffering mode counts the front buffer too: 2 asks for one back buffer, 3 for two.
        desc.dwBackBufferCount = (DWORD)(s.bufferingMode - 1);
        desc.ddsCaps.dwCaps =
            DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
        result = s.directDraw->CreateSurface(&desc, &s.primarySurface, NULL);
        if (FAILED(result))
            return D3DFESetupFailure("Kalvex *ERROR* : CreateSurface() failed (Primary surface).\n",
                                     D3DFEOutOfMemory(result)
                                         ? "Not enough memory to create surfaces\nPlease restart "
                                           "the program with a lower resolution or with a lower "
                                           "Buffering mode"
                                         : "Failed to create surface",
                                     TRUE, D3DFE_BOX_FIRST);
        DDSCAPS2 caps;
        memset(&caps, 0, sizeof(caps));
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        // The returned surface carries a reference of its own, which is why D3DFEReleaseAll
        // releases backBuffer as well as the primary surface.
        if (FAILED(s.primarySurface->GetAttachedSurface(&caps, &s.backBuffer)))
            return D3DFESetupFailure(
                "Kalvex *ERROR* : GetAttachedSurface() failed (Primary surface) \n",
                "Unable to retrieve variable to back buffer", TRUE, D3DFE_LOG_FIRST);
        D3DFEClearSurfaceDesc(&desc);
        if (FAILED(s.backBuffer->GetSurfaceDesc(&desc)))
            return D3DFESetupFailure("Kalvex *ERROR* : GetSurfaceDesc() failed (Back buffer).\n",
                                     "Unable to get back buffer surface description", TRUE,
                                     D3DFE_LOG_FIRST);
    }
    // The cursor is hidden only after the last step that can fail, so it is still visible if
    // set-up stops earlier.
    D3DFEShowCursor(FALSE);
    return TRUE;
}

// Window: normal mode, the window placed for the client size, the primary
// surface and an off-screen render target of the client size, and a clipper.
static BOOL D3DFECreateWindowSurfaces(void) {
    ShellStateRecord &s = ShellState;

    int outer = D3DFEBeginInternalChange();
    HRESULT result = s.directDraw->SetCooperativeLevel(s.window, DDSCL_NORMAL);
    D3DFEEndInternalChange(outer);
    if (FAILED(result))
        return D3DFESetupFailure(
            "Kalvex *ERROR* : SetCooperativeLevel() (NORMAL) failed.\n",
            "Unable to set Cooperative Level to Normal for Window mode\nExiting program", FALSE,
            D3DFE_LOG_FIRST);

    // The frame fields hold the window rectangle fitted for the client size.
    outer = D3DFEBeginInternalChange();
    // SWP_NOZORDER makes the NULL insert-after handle irrelevant, so the window is shown, moved
    // and sized without changing its place among other windows.
    SetWindowPos(s.window, NULL, s.frameLeft, s.frameTop, (int)s.frameWidth, (int)s.frameHeight,
                 SWP_SHOWWINDOW | SWP_NOZORDER);
    D3DFEEndInternalChange(outer);

    DDSURFACEDESC2 desc;
    D3DFEClearSurfaceDesc(&desc);
    desc.dwFlags = DDSD_CAPS;
    // In a window the primary surface is the desktop's own, so it is asked for without a size or
    // back buffers, and the picture is drawn on a separate surface.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    result = s.directDraw->CreateSurface(&desc, &s.primarySurface, NULL);
    if (FAILED(result))
        return D3DFESetupFailure("Kalvex *ERROR* : CreateSurface() failed (Primary surface).\n",
                                 D3DFEOutOfMemory(result)
                                     ? "Not enough memory to create primary surface\nPlease "
                                       "restart the program with a lower window size"
                                     : "Failed to create primary surface for Window "
                                       "mode\nExiting program",
                                 FALSE, D3DFE_BOX_FIRST);

    D3DFEClearSurfaceDesc(&desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    // These are the same fields D3DFERenderSize returns for a window, which keeps the target,
    // z-buffer and viewport equal in size.
    desc.dwWidth = s.windowWidth;
    desc.dwHeight = s.windowHeight;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    result = s.directDraw->CreateSurface(&desc, &s.backBuffer, NULL);
    if (FAILED(result))
        return D3DFESetupFailure("Kalvex *ERROR* : CreateSurface() failed (Back buffer).\n",
                                 D3DFEOutOfMemory(result)
                                     ? "Not enough memory to create back buffer\nPlease restart "
                                       "the program with a lower window size"
                                     : "Failed to create back buffer in Window mode\nExiting "
                                       "program",
                                 FALSE, D3DFE_BOX_FIRST);

    // The clipper follows the window's visible region, so that blits to the shared primary surface
    // do not paint over other windows.
    if (FAILED(s.directDraw->CreateClipper(0, &s.clipper, NULL)))
        return D3DFESetupFailure("Kalvex *ERROR* : CreateClipper() failed.\n",
                                 "Failed to create Clipper\nExiting program", FALSE,
                                 D3DFE_LOG_FIRST);
    if (FAILED(s.clipper->SetHWnd(0, s.window)))
        return D3DFESetupFailure("Kalvex *ERROR* : SetHWnd() failed.\n",
                                 "Failed to set window handle for clipping\nExiting program", FALSE,
                                 D3DFE_LOG_FIRST);
    // The primary surface keeps its own reference to the clipper, so D3DFEReleaseAll has to detach
    // it before releasing the field.
    s.primarySurface->SetClipper(s.clipper);
    D3DFEShowCursor(TRUE);
    return TRUE;
}

// The z-buffer of the render size in the chosen format, attached to the render target.
static BOOL D3DFECreateZBuffer(DWORD width, DWORD height) {
    ShellStateRecord &s = ShellState;
    const DeviceInfo &device = s.devices[s.driverIndex][s.deviceIndex];
    DDSURFACEDESC2 desc;
    D3DFEClearSurfaceDesc(&desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    // The format comes from the list of the selected device, so zFormatIndex means something only
    // together with the current driver and device indices.
    desc.ddpfPixelFormat = device.zFormats[s.zFormatIndex];
    // A hardware device needs its depth buffer in video memory, while a software rasterizer works
    // on system memory.
    desc.ddsCaps.dwCaps =
        DDSCAPS_ZBUFFER | (device.hardware ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    HRESULT result = s.directDraw->CreateSurface(&desc, &s.zBuffer, NULL);
    if (FAILED(result)) {
        if (D3DFEOutOfMemory(result))
            return D3DFESetupFailure(
                "Kalvex *ERROR* : Not enough memory to create Z-Buffer.\n",
                "Not enough memory to create Z-Buffer surface\nExiting program", TRUE,
                D3DFE_LOG_FIRST);
        return D3DFESetupFailure("Kalvex *ERROR* : CreateSurface() failed (Z-Buffer).\n",
                                 "Failed to create Z-Buffer\nExiting program", TRUE,
                                 D3DFE_LOG_FIRST);
    }
    // The z-buffer must hang on the surface the device draws to: the back buffer where there is
    // one, otherwise the primary surface of buffering mode 1. D3DFEReleaseAll makes the same
    // choice when detaching it.
    if (s.backBuffer) {
        if (FAILED(s.backBuffer->AddAttachedSurface(s.zBuffer)))
            return D3DFESetupFailure(
                "Kalvex *ERROR* : AddAttachedSurface() failed (Z-Buffer to Back buffer).\n",
                "Failed to attach Z-Buffer to back buffer\nExiting program", TRUE, D3DFE_LOG_FIRST);
    } else if (FAILED(s.primarySurface->AddAttachedSurface(s.zBuffer))) {
        return D3DFESetupFailure(
            "Kalvex *ERROR* : AddAttachedSurface() failed (Z-Buffer to Primary surface).\n",
            "Failed to attach Z-Buffer to primary buffer\nExiting program", TRUE, D3DFE_LOG_FIRST);
    }
    return TRUE;
}

// The device on the render target, and its viewport over the render size.
static BOOL D3DFECreateDevice(DWORD width, DWORD height) {
    ShellStateRecord &s = ShellState;
    const DeviceInfo &device = s.devices[s.driverIndex][s.deviceIndex];
    // The target is chosen by the same test as in D3DFECreateZBuffer, so the device finds the
    // z-buffer on its own surface.
    if (s.backBuffer) {
        if (FAILED(s.direct3D->CreateDevice(device.desc.deviceGUID, s.backBuffer, &s.device)))
            return D3DFESetupFailure(
                "Kalvex *ERROR* : CreateDevice() failed (D3D Device to Back buffer).\n",
                "Unable to create D3D device 3\nExiting program", TRUE, D3DFE_LOG_FIRST);
    } else if (FAILED(
                   s.direct3D->CreateDevice(device.desc.deviceGUID, s.primarySurface, &s.device))) {
        return D3DFESetupFailure(
            "Kalvex *ERROR* : CreateDevice() failed (D3D Device to primary surface) .\n",
            "Unable to create D3D device 3\nExiting program", TRUE, D3DFE_LOG_FIRST);
    }

    D3DVIEWPORT7 viewport;
    // Zeroing also puts the viewport's corner at 0,0; only the size and depth range are filled in
    // below.
    memset(&viewport, 0, sizeof(viewport));
    viewport.dwWidth = width;
    viewport.dwHeight = height;
    viewport.dvMinZ = 0.0f;
    viewport.dvMaxZ = 1.0f;
    if (FAILED(s.device->SetViewport(&viewport)))
        return D3DFESetupFailure("Kalvex *ERROR* : SetViewport() failed.\n",
                                 "Failed to set viewport\nExiting program", TRUE, D3DFE_LOG_FIRST);
    return TRUE;
}

// Copies the running settings in the form D3DFERebuild takes. The initialisers are positional, so
// their order must follow the fields of D3DFEChoice.
D3DFEChoice D3DFECurrentChoice(void) {
    const ShellStateRecord &s = ShellState;
    D3DFEChoice choice = {s.driverIndex,   s.fullScreen,  s.modeIndex,   s.zBufferOn,
                          s.bufferingMode, s.deviceIndex, s.zFormatIndex};
    return choice;
}

// Builds everything from DirectDraw up to the application's view. Earlier objects must have been
// released first, because their fields are overwritten. On failure it returns FALSE and leaves
// what was made in ShellState, so the caller has to clean up, as D3DFERebuild does through
// D3DFEShutDown.
BOOL D3DFEInitialiseDirect3D(int driver, int fullScreen, int mode, int zBuffer, int buffering,
                             int device, int zFormat) {
    ShellStateRecord &s = ShellState;
    OutputDebugStringA("*******************************\n");
    OutputDebugStringA("** Kalvex Initialising D3D **\n");
    OutputDebugStringA("*******************************\n");
    // The choice is stored before anything is created because the helpers below read it from
    // ShellState instead of taking it as arguments.
    s.fullScreen = fullScreen;
    s.modeIndex = mode;
    s.zBufferOn = zBuffer;
    s.bufferingMode = buffering;
    s.deviceIndex = device;
    s.zFormatIndex = zFormat;
    s.driverIndex = driver;
    // Every early return leaves these two flags as set here; only the end of a complete set-up
    // turns them round.
    s.notReady = 1;
    s.renderingActive = 0;

    if (FAILED(DirectDrawCreateEx(s.drivers[driver].guidPointer, (void **)&s.directDraw,
                                  IID_IDirectDraw7, NULL)))
        return D3DFESetupFailure("Kalvex *ERROR* : DirectDrawCreateEx() failed\n",
                                 "Failed to create DirectDraw object", TRUE, D3DFE_LOG_FIRST);
    // This interface holds its own reference to the DirectDraw object, so both fields are released
    // separately.
    if (FAILED(s.directDraw->QueryInterface(IID_IDirect3D7, (void **)&s.direct3D)))
        return D3DFESetupFailure("Kalvex *ERROR* : QueryInterface() for IDirect3D7 failed\n",
                                 "Unable to get D3D7 interface from DirectDraw7\n", TRUE,
                                 D3DFE_LOG_FIRST);
    // Runs before this set-up creates its surfaces, so they do not yet take up video memory.
    D3DFEComputeFreeVideoMemory(driver, s.directDraw);

    // A menu that cannot be made is logged and left out: building goes on.
    D3DFEBuildMenus();

    // The start value of internalChange (the window being set up) ends here;
    // from now on only the framework's own changes set it.
    s.internalChange = 0;
    // The helpers report their own failures, so this function only passes the FALSE on.
    if (!(fullScreen ? D3DFECreateFullScreenSurfaces() : D3DFECreateWindowSurfaces()))
        return FALSE;

    DWORD width, height;
    D3DFERenderSize(&width, &height);
    // The z-buffer has to be attached before the device is created, because the device takes up
    // its depth surface from the render target at that moment.
    if (zBuffer == 1 && !D3DFECreateZBuffer(width, height))
        return FALSE;
    if (!D3DFECreateDevice(width, height))
        return FALSE;

    // The application's view is set up last, when the device, its viewport and any z-buffer can be
    // used.
    if (!InitView(s.directDraw, s.direct3D, s.device, width, height)) {
        // One call writes both the log line and the box, so this preference silences both. Set-up
        // fails either way, and viewReady stays unset so that FreeView is not called for this
        // view.
        if (!(s.preferences & D3DFE_NO_FAILURE_MESSAGES))
            D3DFESetupFailure("Kalvex *ERROR* : InitView() failed.\n",
                              "The InitView() function has failed\nExiting program", TRUE,
                              D3DFE_LOG_FIRST);
        return FALSE;
    }

    // The cursor is confined to the client area in full screen and free in a window.
    if (fullScreen)
        D3DFEClipCursorToClient();
    else
        ClipCursor(NULL);
    s.viewReady = 1;
    D3DFEUpdateMenus();
    // Rendering is let go only here, after the view, cursor and menus are done. A pending display
    // change is cleared too, as the new objects already fit the display.
    s.notReady = 0;
    s.displayChanged = 0;
    s.renderingActive = 1;
    return TRUE;
}

void D3DFEReleaseTextures(void) {
    // The device holds a reference to the texture bound to stage 0, so it is unbound before the
    // table lets go of its own. The device may be missing when set-up failed early.
    if (ShellState.device)
        ShellState.device->SetTexture(0, NULL);
    // The whole table is walked and empty slots are passed over, so textures need not lie next to
    // each other.
    for (int i = 0; i < D3DFE_MAX_TEXTURES; i++)
        D3DFERelease(TextureTable.textures[i]);
    D3DFEEmptyTextureTable();
}

// Detaches every popup of `menu` from it, so that destroying the framework's
// menus leaves the application's popups alive.
static void D3DFEDetachPopups(HMENU menu, HMENU from) {
    // Counting down keeps the remaining positions valid: with popups at 0, 1 and 2, removing 0
    // first would move 1 into its place and the loop would miss it.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; i--) {
        HMENU popup = GetSubMenu(menu, i);
        // A popup's handle serves as its identifier in the menu. RemoveMenu only unhooks the
        // popup, whereas DeleteMenu would destroy it.
        if (popup)
            RemoveMenu(from, (UINT)(UINT_PTR)popup, MF_BYCOMMAND);
    }
}

// The application's popups are detached (its File popups from the framework's
// File menu, the others from the menu bar), then the framework menus destroyed.
static void D3DFEReleaseMenus(void) {
    ShellStateRecord &s = ShellState;
    if (s.appMenu) {
        int count = GetMenuItemCount(s.appMenu);
        for (int i = 0; i < count; i++) {
            char text[D3DFE_MENU_TEXT_SIZE];
            // Should the text not be read, the buffer stays an empty string and the item is
            // treated as one that is not the File menu.
            text[0] = '\0';
            GetMenuStringA(s.appMenu, (UINT)i, text, D3DFE_MENU_TEXT_SIZE, MF_BYPOSITION);
            HMENU popup = GetSubMenu(s.appMenu, i);
            // The comparison ignores case, and both spellings are tested because the "&" of a
            // keyboard mnemonic is part of the item's text.
            if (lstrcmpiA(text, "File") == 0 || lstrcmpiA(text, "&File") == 0) {
                if (s.fileMenu)
                    D3DFEDetachPopups(s.fileMenu, s.fileMenu);
            } else if (popup && s.menuBar) {
                // Popups are found by handle and not by position, since the menu bar also has
                // items that are not in the application's menu.
                RemoveMenu(s.menuBar, (UINT)(UINT_PTR)popup, MF_BYCOMMAND);
            }
        }
    }
    if (s.menuBar) {
        // Destroying a menu also destroys the popups still in it, so this has to come after the
        // detaching above. The application's own menu is left as it is.
        DestroyMenu(s.menuBar);
        s.menuBar = NULL;
    }
}

// The flags go first so that nothing is drawn during the release, and the timer is stopped before
// the objects go. The window is destroyed last because D3DFEReleaseAll still passes it to
// SetCooperativeLevel.
void D3DFEShutDown(void) {
    ShellState.notReady = 1;
    ShellState.renderingActive = 0;
    KillTimer(ShellState.window, D3DFE_TIMER_ID);
    D3DFEReleaseAll();
    DestroyWindow(ShellState.window);
}

// Takes everything down and builds it again with the given settings. There is no return to the
// previous ones: a failed build ends in D3DFEShutDown.
void D3DFERebuild(const D3DFEChoice *choice, const char *failureLog) {
    D3DFEReleaseAll();
    if (D3DFEInitialiseDirect3D(choice->driver, choice->fullScreen, choice->mode, choice->zBuffer,
                                choice->buffering, choice->device, choice->zFormat))
        return;
    // A null failureLog leaves out this extra line and box, but the shutdown below happens all the
    // same.
    if (failureLog) {
        OutputDebugStringA(failureLog);
        MessageBoxA(ShellState.window, "Failed to recreate Direct3D variables\n",
                    ShellState.caption, MB_OK | MB_ICONERROR);
    }
    D3DFEShutDown();
}

// Releases in roughly the reverse order of creation. Each step tests its own field or flag, so
// this also works after a partial set-up, and a second call finds nothing left to release.
void D3DFEReleaseAll(void) {
    ShellStateRecord &s = ShellState;
    s.renderingActive = 0;
    // Textures go while the device still exists, because unbinding stage 0 needs it.
    D3DFEReleaseTextures();
    if (s.viewReady) {
        // The application frees its view before the device and surfaces it was given are released.
        FreeView();
        s.viewReady = 0;
    }
    // The device refers to its render target and z-buffer, so it is let go before those surfaces.
    D3DFERelease(s.device);
    if (s.zBuffer) {
        if (s.backBuffer) {
            // A failed detach is only logged; the z-buffer is released regardless so that the rest
            // of the clean-up goes on.
            if (FAILED(s.backBuffer->DeleteAttachedSurface(0, s.zBuffer)))
                OutputDebugStringA("Kalvex *WARNING* : Failed to delete Z-Buffer surface from back "
                                   "buffer in D3DFEReleaseAll()\n");
        } else if (s.primarySurface &&
                   FAILED(s.primarySurface->DeleteAttachedSurface(0, s.zBuffer))) {
            OutputDebugStringA("Kalvex *WARNING* : Failed to delete Z-Buffer surface from primary "
                               "surface in D3DFEReleaseAll()\n");
        }
        D3DFERelease(s.zBuffer);
    }
    if (s.clipper) {
        if (s.primarySurface)
            s.primarySurface->SetClipper(NULL);
        D3DFERelease(s.clipper);
    }
    // The back buffer's own reference is dropped before the primary surface, which owns the
    // flipping chain in full screen.
    D3DFERelease(s.backBuffer);
    D3DFERelease(s.primarySurface);
    // Leaving full screen resizes the window; the size message it sends
    // must not rebuild (and so release) the objects being released here.
    if (s.directDraw) {
        int outer = D3DFEBeginInternalChange();
        s.directDraw->SetCooperativeLevel(s.window, DDSCL_NORMAL);
        D3DFEEndInternalChange(outer);
    }
    // The DirectDraw object goes after everything that was obtained from it, including this
    // interface.
    D3DFERelease(s.direct3D);
    D3DFERelease(s.directDraw);
    // D3DFEInitialiseDirect3D builds the menus anew each time, so they are taken down with the
    // rest.
    D3DFEReleaseMenus();
}
