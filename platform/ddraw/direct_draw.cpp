/*
 * Answers a program's IDirectDraw7 calls about caps, display modes, video memory and refresh for
 * one driver, and manages the object's lifetime. The object keeps little itself: driver index,
 * cooperative level, mode and surface list sit in a DisplayState held by shared pointer, which the
 * focus and desktop notifications reach through RegisterState. Driver facts are looked up again
 * through Drivers() on each call that needs them, so the stored index is checked against the new
 * list first. Methods check their arguments before they write results, and those that can have a
 * failure injected ask for it after that check.
 */
#include "platform/ddraw/direct_draw.h"

#include "platform/ddraw/clipper.h"
#include "platform/ddraw/drivers.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/ddraw/presentation.h"
#include "platform/ddraw/surface.h"
#include "platform/ddraw/surface_access.h"
#include "platform/ddraw/video_memory.h"
#include "platform/machine/machine_profile.h"

#include <cstring>

namespace platform::ddraw {
namespace {

// Tells our objects apart from foreign implementations of the interface.
const GUID kDirectDrawMarker = {
    0x7a1c0e44, 0x2b6e, 0x4d0f, {0x9a, 0x3c, 0x62, 0x6f, 0x62, 0x64, 0x64, 0x37}};

// Reads through desc without a null test, so callers check the pointer first. The exact size is
// required because DescribeMode later clears and fills a whole DDSURFACEDESC2 in the caller's
// memory.
bool HasSize(const DDSURFACEDESC2 *desc) {
    return desc->dwSize == sizeof(DDSURFACEDESC2);
}

// A field counts only when its flag is set, so a filter with just width 800 and height 600 passes
// that size at 8, 16 and 32 bits alike. For the pixel format only the bit count is compared; the
// colour masks are ignored.
bool ModeMatches(const DDSURFACEDESC2 &filter, const DisplayModeProfile &mode) {
    if ((filter.dwFlags & DDSD_WIDTH) && filter.dwWidth != mode.width)
        return false;
    if ((filter.dwFlags & DDSD_HEIGHT) && filter.dwHeight != mode.height)
        return false;
    if ((filter.dwFlags & DDSD_PIXELFORMAT) && filter.ddpfPixelFormat.dwRGBBitCount != mode.bpp)
        return false;
    return true;
}

void DescribeMode(DWORD width, DWORD height, DWORD bpp, DWORD refresh, DDSURFACEDESC2 *desc) {
    std::memset(desc, 0, sizeof(DDSURFACEDESC2));
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc->dwWidth = width;
    desc->dwHeight = height;
    desc->ddpfPixelFormat = DisplayFormat(bpp);
    // The pitch depends on the pixel format set just above: BytesPerPixel reads it back from desc,
    // giving 2 for a 16-bit mode.
    desc->lPitch = PitchFor(width, BytesPerPixel(desc->ddpfPixelFormat));
    desc->dwRefreshRate = refresh;
}

// Clears the whole structure, including the caller's dwSize, so GetCaps has to check that size
// beforehand. The hardware and emulation answers share the first part and differ from the hardware
// test on.
void FillCaps(const Driver &driver, int index, bool hardware, DDCAPS *caps) {
    std::memset(caps, 0, sizeof(DDCAPS));
    caps->dwSize = sizeof(DDCAPS);
    caps->dwCaps = DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_BLTCOLORFILL | DDCAPS_CANBLTSYSMEM;
    caps->dwZBufferBitDepths = DDBD_16 | DDBD_24 | DDBD_32;
    caps->ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP |
                           DDSCAPS_FRONTBUFFER | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE |
                           DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE |
                           DDSCAPS_ZBUFFER;
    // Emulation stops here, so its video memory figures stay zero from the memset and no 3D or
    // video memory bits are reported.
    if (!hardware) {
        caps->dwCaps |= DDCAPS_NOHARDWARE;
        return;
    }
    caps->dwCaps |= DDCAPS_3D | DDCAPS_GDI;
    caps->dwCaps2 = DDCAPS2_WIDESURFACES;
    if (driver.canRenderWindowed)
        caps->dwCaps2 |= DDCAPS2_CANRENDERWINDOWED;
    if (driver.flipNoVsync)
        caps->dwCaps2 |= DDCAPS2_FLIPNOVSYNC;
    caps->ddsCaps.dwCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    caps->dwVidMemTotal = TotalVideoMemory(index, MemoryPool::Frame);
    caps->dwVidMemFree = FreeVideoMemory(index, MemoryPool::Frame);
}

} // namespace

// The desktop generation is noted at creation because ModeAvailable compares it later: a windowed
// object made before a desktop change gets DDERR_WRONGMODE from then on. Registration stores only
// a weak pointer, so it does not keep the state alive.
DirectDraw::DirectDraw(int driver) : state_(std::make_shared<DisplayState>()) {
    state_->driver = driver;
    state_->desktopGeneration = DesktopGeneration();
    RegisterState(state_);
}

DirectDraw::~DirectDraw() = default;

// Returns null both for a null pointer and for an object that does not know the marker. The result
// carries no reference, so the caller must not release it and must hold the interface for as long
// as it uses the pointer.
DirectDraw *DirectDraw::From(IDirectDraw7 *directDraw) {
    if (directDraw == nullptr)
        return nullptr;
    void *self = nullptr;
    if (directDraw->QueryInterface(kDirectDrawMarker, &self) != DD_OK)
        return nullptr;
    return static_cast<DirectDraw *>(self);
}

HRESULT DirectDraw::QueryInterface(REFIID iid, LPVOID *object) {
    if (object == nullptr)
        return DDERR_INVALIDPARAMS;
    if (iid == kDirectDrawMarker) {
        *object = this; // no reference: only our own look-up asks for it
        return DD_OK;
    }
    if (iid == IID_IUnknown || iid == IID_IDirectDraw7) {
        AddRef();
        *object = static_cast<IDirectDraw7 *>(this);
        return DD_OK;
    }
    // The Direct3D object is made for this object's driver. When none can be made, the caller gets
    // a null pointer along with E_NOINTERFACE.
    if (iid == IID_IDirect3D7) {
        IDirect3D7 *direct3D = CreateDirect3D(this, state_->driver);
        *object = direct3D;
        return direct3D ? DD_OK : E_NOINTERFACE;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DirectDraw::AddRef() {
    return ++references_;
}

// Releasing the object gives the desktop back like DDSCL_NORMAL does; its
// surfaces keep the shared state and stay sound until they are released.
ULONG DirectDraw::Release() {
    // The count is copied to a local because the member no longer exists after the delete below.
    ULONG left = --references_;
    if (left == 0) {
        // Full screen has to be left while the object still exists, since LeaveFullScreen is a
        // member and works on its state.
        if (state_->exclusive)
            LeaveFullScreen();
        delete this;
    }
    return left;
}

HRESULT DirectDraw::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER *clipper, IUnknown *outer) {
    if (flags != 0 || clipper == nullptr || outer != nullptr)
        return DDERR_INVALIDPARAMS;
    // A failure the machine profile asks for is returned before anything is created, so the
    // caller's pointer stays untouched.
    HRESULT injected = InjectedResult("IDirectDraw7::CreateClipper");
    if (injected != DD_OK)
        return injected;
    *clipper = new Clipper();
    return DD_OK;
}

HRESULT DirectDraw::EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 desc, LPVOID context,
                                     LPDDENUMMODESCALLBACK2 callback) {
    if (callback == nullptr || (flags & ~(DDEDM_REFRESHRATES | 0x2 /*STANDARDVGAMODES*/)) != 0 ||
        (desc != nullptr && !HasSize(desc)))
        return DDERR_INVALIDPARAMS;
    std::vector<ddraw::Driver> drivers = Drivers();
    // The index was valid when the object was made, but the list is built anew from the present
    // monitors and may be shorter: index 1 fails here once only one driver is left.
    if (state_->driver >= static_cast<int>(drivers.size()))
        return DDERR_GENERIC;
    for (const DisplayModeProfile &mode : drivers[state_->driver].modes) {
        if (desc && !ModeMatches(*desc, mode))
            continue;
        // One description on the stack is rebuilt for each mode, so the callback must copy
        // whatever it wants to keep.
        DDSURFACEDESC2 described;
        DescribeMode(mode.width, mode.height, mode.bpp, 60, &described);
        // Stopping early is the program's choice and not an error, so the result is still DD_OK.
        if (callback(&described, context) == DDENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT DirectDraw::FlipToGDISurface() {
    FinishQueuedDrawing();
    // In a window the desktop is always what GDI draws on.
    Surface *primary = state_->primary;
    // There is something to flip only in full screen with a primary that heads a flipping chain;
    // otherwise the call succeeds without doing anything.
    if (!state_->exclusive || primary == nullptr || !primary->IsChainFront())
        return DD_OK;
    if (primary->Lost())
        return DDERR_SURFACELOST;
    // The rotation comes first so that ShowPrimary presents the block GDI draws on.
    primary->RotateToGdiBlock();
    ShowPrimary(primary, nullptr);
    return DD_OK;
}

HRESULT DirectDraw::GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) {
    // Either pointer may be null, but not both, and each one given must have the right dwSize.
    // Both are checked before either is filled, so a bad second structure leaves the first
    // unchanged.
    if ((driverCaps == nullptr && emulationCaps == nullptr) ||
        (driverCaps && driverCaps->dwSize != sizeof(DDCAPS)) ||
        (emulationCaps && emulationCaps->dwSize != sizeof(DDCAPS)))
        return DDERR_INVALIDPARAMS;
    std::vector<ddraw::Driver> drivers = Drivers();
    if (state_->driver >= static_cast<int>(drivers.size()))
        return DDERR_GENERIC;
    const ddraw::Driver &driver = drivers[state_->driver];
    if (driverCaps)
        FillCaps(driver, state_->driver, true, driverCaps);
    if (emulationCaps)
        FillCaps(driver, state_->driver, false, emulationCaps);
    return DD_OK;
}

void DirectDraw::DisplayShape(DWORD *width, DWORD *height, DWORD *bpp) const {
    // A mode set by the program counts only while the object is exclusive. In a window, or in full
    // screen before a mode is set, the desktop's own size and depth are the answer.
    if (state_->exclusive && state_->modeSet) {
        *width = state_->modeWidth;
        *height = state_->modeHeight;
        *bpp = state_->modeBpp;
        return;
    }
    Desktop desktop = CurrentDesktop();
    *width = static_cast<DWORD>(desktop.width);
    *height = static_cast<DWORD>(desktop.height);
    *bpp = static_cast<DWORD>(desktop.bpp);
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC2 desc) {
    if (desc == nullptr || !HasSize(desc))
        return DDERR_INVALIDPARAMS;
    DWORD width = 0, height = 0, bpp = 0;
    DisplayShape(&width, &height, &bpp);
    DescribeMode(width, height, bpp, 60, desc);
    return DD_OK;
}

HRESULT DirectDraw::GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) {
    if (caps == nullptr || (total == nullptr && free == nullptr))
        return DDERR_INVALIDPARAMS;
    // System memory has no video memory pool to report on, so asking for it is an error and not a
    // zero.
    if (caps->dwCaps & DDSCAPS_SYSTEMMEMORY)
        return DDERR_INVALIDCAPS;
    HRESULT injected = InjectedResult("IDirectDraw7::GetAvailableVidMem");
    if (injected != DD_OK)
        return injected;
    MemoryPool pool = PoolFor(state_->driver, caps->dwCaps);
    if (total)
        *total = TotalVideoMemory(state_->driver, pool);
    if (free)
        *free = FreeVideoMemory(state_->driver, pool);
    return DD_OK;
}

HRESULT DirectDraw::WaitForVerticalBlank(DWORD flags, HANDLE event) {
    // Waiting for the start and for the end of the blank are both accepted and lead to the same
    // wait; event handles are refused.
    if ((flags != DDWAITVB_BLOCKBEGIN && flags != DDWAITVB_BLOCKEND) || event != nullptr)
        return DDERR_INVALIDPARAMS;
    HRESULT injected = InjectedResult("IDirectDraw7::WaitForVerticalBlank");
    if (injected != DD_OK)
        return injected;
    WaitForRefresh();
    return DD_OK;
}

HRESULT DirectDraw::RestoreAllSurfaces() {
    FinishQueuedDrawing();
    // Copied: restoring does not change the list, but stay safe if it did.
    std::vector<Surface *> surfaces = state_->surfaces;
    for (Surface *surface : surfaces) {
        // The first failure ends the loop and is returned. Surfaces restored before it stay
        // restored, so a program can simply call again later.
        HRESULT result = surface->Restore();
        if (result != DD_OK)
            return result;
    }
    return DD_OK;
}

} // namespace platform::ddraw
