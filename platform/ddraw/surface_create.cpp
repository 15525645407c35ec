// IDirectDraw7::CreateSurface: checks a description, places the surface in
// video or system memory and builds flipping chains.
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/drivers.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/ddraw/surface.h"
#include "platform/ddraw/video_memory.h"
#include "platform/machine/machine_profile.h"

#include <new>

namespace platform::ddraw {
namespace {

// Upper bound for dwBackBufferCount, so a flipping chain holds at most four surfaces with its
// front buffer.
constexpr DWORD kMaxBackBuffers = 3;

// Any bit outside this set makes CreateSurface answer DDERR_INVALIDCAPS. Being listed is not
// enough to be accepted: the back buffer, front buffer and visible bits are refused there too,
// since they are set on the finished surface and not asked for.
constexpr DWORD kKnownCaps = DDSCAPS_ALPHA | DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP |
                             DDSCAPS_FRONTBUFFER | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE |
                             DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE |
                             DDSCAPS_VIDEOMEMORY | DDSCAPS_VISIBLE | DDSCAPS_WRITEONLY |
                             DDSCAPS_ZBUFFER | DDSCAPS_OWNDC | DDSCAPS_MIPMAP |
                             DDSCAPS_ALLOCONLOAD | DDSCAPS_LOCALVIDMEM | DDSCAPS_NONLOCALVIDMEM;

// Names the kind of surface for InjectedResult. The order of the tests decides when several caps
// are set: a z-buffer bit wins over a texture bit.
const char *TagFor(DWORD caps) {
    if (caps & DDSCAPS_PRIMARYSURFACE)
        return (caps & DDSCAPS_FLIP) ? "flippingchain" : "primary";
    if (caps & DDSCAPS_ZBUFFER)
        return "zbuffer";
    if (caps & DDSCAPS_TEXTURE)
        return "texture";
    return "offscreen";
}

// The caps a surface reports for where its memory is.
DWORD MemoryCaps(bool video) {
    return video ? (DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM) : DDSCAPS_SYSTEMMEMORY;
}

} // namespace

// Runs in three stages: check the description, reserve video memory, then build the surface or
// chain. Nothing is reserved or created until the checks have passed, so the early returns have
// nothing to undo. The caller's *surface is written only on success.
HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7 *surface,
                                  IUnknown *outer) {
    if (desc == nullptr || surface == nullptr || outer != nullptr ||
        desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    if (!state_->cooperativeLevelSet)
        return DDERR_NOCOOPERATIVELEVELSET;
    // Without DDSD_CAPS the caps field is not read, and the request counts as a plain offscreen
    // surface.
    DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
    DWORD caps2 = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps2 : 0;
    bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    bool flip = (caps & DDSCAPS_FLIP) != 0;
    bool zBuffer = (caps & DDSCAPS_ZBUFFER) != 0;
    // Either texture management flag counts. A managed texture must not name a memory itself, as
    // its placement is decided below.
    bool managed = (caps2 & (DDSCAPS2_TEXTUREMANAGE | DDSCAPS2_D3DTEXTUREMANAGE)) != 0;
    bool wantsSystem = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
    bool wantsVideo = (caps & DDSCAPS_VIDEOMEMORY) != 0;

    // Refuses contradictory requests: both memories at once, a managed surface that is no texture,
    // a flip without primary and complex, or a primary that is also a z-buffer, texture or plain
    // offscreen surface. For example, primary with flip but without DDSCAPS_COMPLEX ends here.
    if ((caps & ~kKnownCaps) != 0 || (wantsSystem && wantsVideo) ||
        (caps & (DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE)) ||
        (managed && (!(caps & DDSCAPS_TEXTURE) || wantsSystem || wantsVideo)) ||
        (flip && (!primary || !(caps & DDSCAPS_COMPLEX))) ||
        (primary && (zBuffer || (caps & (DDSCAPS_TEXTURE | DDSCAPS_OFFSCREENPLAIN)))))
        return DDERR_INVALIDCAPS;

    DWORD backBuffers = 0;
    if (flip) {
        if (!(desc->dwFlags & DDSD_BACKBUFFERCOUNT) || desc->dwBackBufferCount == 0 ||
            desc->dwBackBufferCount > kMaxBackBuffers)
            return DDERR_INVALIDPARAMS;
        backBuffers = desc->dwBackBufferCount;
    }

    SurfaceShape shape;
    DWORD displayWidth = 0, displayHeight = 0, displayBpp = 0;
    // Needed on both paths: a primary takes its size and format from the display, other surfaces
    // only the depth when they bring no pixel format.
    DisplayShape(&displayWidth, &displayHeight, &displayBpp);
    if (primary) {
        // The primary is the display: its size and format are the mode's.
        if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT))
            return DDERR_INVALIDPARAMS;
        if (state_->primary != nullptr)
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        // Flipping needs exclusive mode; a primary without a chain is allowed in a window.
        if (flip && !state_->exclusive)
            return DDERR_NOEXCLUSIVEMODE;
        // A window's primary holds the whole desktop, which may be larger
        // than any surface this machine can hold.
        if (displayWidth > kMaxSurfaceSide || displayHeight > kMaxSurfaceSide)
            return DDERR_OUTOFMEMORY;
        shape.width = displayWidth;
        shape.height = displayHeight;
        shape.format = DisplayFormat(displayBpp);
    } else {
        if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth == 0 ||
            desc->dwHeight == 0 || desc->dwWidth > kMaxSurfaceSide ||
            desc->dwHeight > kMaxSurfaceSide)
            return DDERR_INVALIDPARAMS;
        shape.width = desc->dwWidth;
        shape.height = desc->dwHeight;
        if (desc->dwFlags & DDSD_PIXELFORMAT) {
            shape.format = desc->ddpfPixelFormat;
            // The format and the z-buffer cap must agree both ways: a depth format without
            // DDSCAPS_ZBUFFER is refused just like a colour format with it.
            if (shape.format.dwSize != sizeof(DDPIXELFORMAT) || BytesPerPixel(shape.format) == 0 ||
                IsZBufferFormat(shape.format) != zBuffer)
                return DDERR_INVALIDPIXELFORMAT;
        } else if (zBuffer) {
            // A z-buffer has no default format, as the display's is a colour format.
            return DDERR_INVALIDPIXELFORMAT;
        } else {
            shape.format = DisplayFormat(displayBpp);
        }
    }
    // A format given by the caller has passed this test already; here it catches a display depth
    // that DisplayFormat gives no usable format for.
    if (BytesPerPixel(shape.format) == 0)
        return DDERR_INVALIDPIXELFORMAT;
    // Asked after the checks and before the reservation, so an injected failure leaves the memory
    // budget untouched.
    HRESULT injected = InjectedResult("IDirectDraw7::CreateSurface", TagFor(caps));
    if (injected != DD_OK)
        return injected;

    // Where the memory goes: the display's surfaces in video memory (a
    // window's primary is the desktop itself and costs nothing), managed
    // textures and explicit system memory in system memory, the rest in
    // video memory when it fits and in system memory otherwise.
    bool windowedPrimary = primary && !state_->exclusive;
    bool video = !wantsSystem && !managed;
    DWORD surfaceCount = backBuffers + 1;
    // Bytes of one surface, widened to 64 bits before multiplying. At 640x480 with 2 bytes per
    // pixel the pitch is 1280 and the result 614,400; with two back buffers the total reserved
    // below is 1,843,200.
    uint64_t bytes =
        static_cast<uint64_t>(PitchFor(shape.width, BytesPerPixel(shape.format))) * shape.height;
    MemoryPool pool = PoolFor(state_->driver, caps);
    bool reserved = false;
    if (video && !windowedPrimary) {
        uint64_t total = bytes * surfaceCount;
        // The range is tested before the cast to DWORD; a wrapped total would reserve too little.
        // The chain is reserved in one call, so it fits as a whole or not at all.
        reserved = total <= 0xFFFFFFFFu &&
                   ReserveVideoMemory(state_->driver, pool, static_cast<DWORD>(total));
        if (!reserved) {
            // Only a surface that left the choice open may fall back to system memory.
            if (wantsVideo || primary)
                return DDERR_OUTOFVIDEOMEMORY;
            video = false;
        }
    }

    // The caller's placement bits are dropped and the real placement reported, so an offscreen
    // surface that did not fit in video memory says DDSCAPS_SYSTEMMEMORY.
    shape.caps = (caps & ~(DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM |
                           DDSCAPS_NONLOCALVIDMEM)) |
                 MemoryCaps(video);
    if (primary)
        shape.caps |= DDSCAPS_VISIBLE | (flip ? DDSCAPS_FRONTBUFFER : 0);
    shape.caps2 = caps2;
    // Follows the reservation and not the reported caps: a windowed primary reports video memory
    // but reserved none, so it must give none back.
    shape.videoMemory = reserved; // each surface of a chain gives back its own share
    shape.pool = pool;

    Surface *created = new (std::nothrow) Surface(state_, shape);
    if (created == nullptr) {
        // No surface exists yet to give back its share, so the whole chain's reservation is
        // returned here.
        if (reserved)
            ReleaseVideoMemory(state_->driver, pool, static_cast<DWORD>(bytes * surfaceCount));
        return DDERR_OUTOFMEMORY;
    }
    if (flip) {
        std::vector<Surface *> chain;
        for (DWORD i = 0; i < backBuffers; ++i) {
            // Back buffers share the front's size, format, pool and reservation flag. Only the
            // first carries DDSCAPS_BACKBUFFER; with two, the second has neither that bit nor the
            // front's.
            SurfaceShape back = shape;
            back.caps =
                (shape.caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE | DDSCAPS_FRONTBUFFER)) |
                (i == 0 ? DDSCAPS_BACKBUFFER : 0);
            chain.push_back(new Surface(state_, back));
        }
        // From here the front buffer owns the back buffers, and the caller receives only the
        // front.
        created->AdoptChain(std::move(chain));
    }
    // Remembered in the shared state, where the check above finds it and refuses a second primary.
    if (primary)
        state_->primary = created;
    *surface = created;
    return DD_OK;
}

} // namespace platform::ddraw
