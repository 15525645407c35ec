// Cooperative levels and display modes. Full screen never switches the
// monitor: the window covers the driver's monitor and the host shows the
// emulated mode scaled into it.
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/drivers.h"
#include "platform/ddraw/surface.h"
#include "platform/ddraw/surface_access.h"
#include "platform/host/host.h"
#include "platform/machine/machine_profile.h"

namespace platform::ddraw {
namespace {

constexpr DWORD kKnownLevels = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES |
                               DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX |
                               DDSCL_MULTITHREADED | DDSCL_FPUSETUP | 0x1000 /*FPUPRESERVE*/;

bool ExclusiveHeldElsewhere(const DisplayState &self) {
    for (const auto &state : LiveStates())
        if (state.get() != &self && state->exclusive)
            return true;
    return false;
}

void LoseVideoSurfaces(DisplayState &state) {
    for (Surface *surface : state.surfaces)
        surface->MakeLost();
}

} // namespace

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
    FinishQueuedDrawing();
    bool normal = (flags & DDSCL_NORMAL) != 0;
    bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
    if ((flags & ~kKnownLevels) != 0 || normal == exclusive || exclusive != fullScreen ||
        (exclusive && window == nullptr) || (window != nullptr && !IsWindow(window)))
        return DDERR_INVALIDPARAMS;
    if (exclusive && ExclusiveHeldElsewhere(*state_))
        return DDERR_EXCLUSIVEMODEALREADYSET;
    HRESULT injected =
        InjectedResult("IDirectDraw7::SetCooperativeLevel", exclusive ? "fullscreen" : "normal");
    if (injected != DD_OK)
        return injected;

    if (exclusive) {
        if (state_->exclusive && state_->window != window)
            LeaveFullScreen();
        if (!state_->exclusive)
            EnterFullScreen(window);
    } else {
        if (state_->exclusive)
            LeaveFullScreen();
        state_->window = window;
    }
    state_->cooperativeLevelSet = true;
    return DD_OK;
}

// Like Windows, the window is made to cover the monitor; its size and move
// messages arrive before this returns.
void DirectDraw::EnterFullScreen(HWND window) {
    state_->window = window;
    state_->exclusive = true;
    state_->active = true;
    std::vector<ddraw::Driver> drivers = Drivers();
    if (state_->driver >= static_cast<int>(drivers.size()))
        return;
    const ddraw::Driver &driver = drivers[state_->driver];
    state_->savedStyle = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    SetWindowPos(window, HWND_TOP, driver.monitorX, driver.monitorY, driver.monitorWidth,
                 driver.monitorHeight, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    // Back in full screen (after a menu was used in a window, say), the
    // object's display mode returns with it.
    if (state_->modeWidth != 0) {
        state_->modeSet = true;
        host::SetEmulatedMode(window, static_cast<int>(state_->modeWidth),
                              static_cast<int>(state_->modeHeight));
    }
}

// The desktop comes back: the emulated mode ends (the object remembers it)
// and the window gets its style back (the program places it again itself).
void DirectDraw::LeaveFullScreen() {
    HWND window = state_->window;
    if (state_->modeSet && window != nullptr && IsWindow(window))
        host::ClearEmulatedMode(window);
    if (state_->modeSet)
        LoseVideoSurfaces(*state_);
    state_->modeSet = false;
    state_->exclusive = false;
    state_->active = true;
    if (window != nullptr && IsWindow(window)) {
        SetWindowLongA(window, GWL_STYLE, state_->savedStyle);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate,
                                   DWORD flags) {
    FinishQueuedDrawing();
    if (flags & ~0x1u /*DDSDM_STANDARDVGAMODE*/)
        return DDERR_INVALIDPARAMS;
    if (!state_->cooperativeLevelSet)
        return DDERR_NOCOOPERATIVELEVELSET;
    // The monitor's own mode never changes: only a full-screen object can
    // have a mode of its own.
    if (!state_->exclusive)
        return DDERR_NOEXCLUSIVEMODE;
    std::vector<ddraw::Driver> drivers = Drivers();
    if (state_->driver >= static_cast<int>(drivers.size()))
        return DDERR_GENERIC;
    bool listed = false;
    for (const DisplayModeProfile &mode : drivers[state_->driver].modes)
        listed = listed || (mode.width == width && mode.height == height && mode.bpp == bpp);
    // A listed mode larger than any surface could ever be set up cannot be
    // shown either.
    if (!listed || (refreshRate != 0 && refreshRate != 60) || width > kMaxSurfaceSide ||
        height > kMaxSurfaceSide)
        return DDERR_INVALIDMODE;
    HRESULT injected = InjectedResult("IDirectDraw7::SetDisplayMode");
    if (injected != DD_OK)
        return injected;
    bool changed = !state_->modeSet || state_->modeWidth != width || state_->modeHeight != height ||
                   state_->modeBpp != bpp;
    // Surfaces made for another mode do not survive a mode change.
    if (changed)
        LoseVideoSurfaces(*state_);
    state_->modeSet = true;
    state_->modeWidth = width;
    state_->modeHeight = height;
    state_->modeBpp = bpp;
    host::SetEmulatedMode(state_->window, static_cast<int>(width), static_cast<int>(height));
    return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
    FinishQueuedDrawing();
    if (state_->exclusive && state_->modeSet) {
        host::ClearEmulatedMode(state_->window);
        LoseVideoSurfaces(*state_);
        state_->modeSet = false;
        state_->modeWidth = state_->modeHeight = state_->modeBpp = 0;
    }
    return DD_OK;
}

HRESULT DirectDraw::TestCooperativeLevel() {
    HRESULT injected = InjectedResult("IDirectDraw7::TestCooperativeLevel");
    if (injected != DD_OK)
        return injected;
    if (state_->exclusive)
        return state_->active ? DD_OK : DDERR_NOEXCLUSIVEMODE;
    if (state_->desktopGeneration != DesktopGeneration())
        return DDERR_WRONGMODE;
    if (ExclusiveHeldElsewhere(*state_))
        return DDERR_EXCLUSIVEMODEALREADYSET;
    return DD_OK;
}

} // namespace platform::ddraw
