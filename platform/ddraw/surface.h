// A DirectDraw surface: pixel memory of one format, its caps, its place in a
// flipping chain, an attached z-buffer and clipper, and the lost state.
#pragma once

#include "platform/ddraw/display_state.h"
#include "platform/ddraw/surface_access.h"
#include "platform/ddraw/video_memory.h"

#include <ddraw.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::ddraw {

class Clipper;

// Larger sides than this are refused, for surfaces and display modes alike;
// the capture code keeps only the low 16 bits of a pitch.
constexpr DWORD kMaxSurfaceSide = 8192;

// Pixel memory that moves between the surfaces of a flipping chain.
struct PixelBlock {
    std::vector<uint8_t> bytes;
    int id = 0; // 0: the block the front buffer started with (the GDI surface)
    // Changes with every write from the processor, and never comes back:
    // whoever keeps a copy of the pixels (a GPU mirror) knows it is stale.
    uint64_t contents = 0;
};

// A contents version no block has had yet.
uint64_t NewContentsVersion();

struct SurfaceShape {
    DWORD width = 0;
    DWORD height = 0;
    DDPIXELFORMAT format{};
    DWORD caps = 0;  // DDSCAPS_ flags as reported
    DWORD caps2 = 0; // DDSCAPS2_ flags
    bool videoMemory = false;
    MemoryPool pool = MemoryPool::Frame;
};

class Surface final : public IDirectDrawSurface7 {
public:
    Surface(std::shared_ptr<DisplayState> state, const SurfaceShape &shape);
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    // Our own surface behind an interface pointer, or null.
    static Surface *From(IDirectDrawSurface7 *surface);

    // IUnknown
    HRESULT QueryInterface(REFIID iid, LPVOID *object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDirectDrawSurface7
    HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface) override;
    HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                LPDDBLTFX fx) override;
    HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 surface) override;
    HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) override;
    HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7 *surface) override;
    HRESULT GetBltStatus(DWORD flags) override;
    HRESULT GetCaps(LPDDSCAPS2 caps) override;
    HRESULT GetClipper(LPDIRECTDRAWCLIPPER *clipper) override;
    HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
    HRESULT IsLost() override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override;
    HRESULT Restore() override;
    HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
    HRESULT Unlock(LPRECT rect) override;

    // A flipping chain: the primary owns its back buffers, front first.
    void AdoptChain(std::vector<Surface *> backBuffers);
    bool IsChainFront() const { return !chain_.empty(); }
    bool IsPrimary() const { return (shape_.caps & DDSCAPS_PRIMARYSURFACE) != 0; }
    // Rotates the chain's memory once: the first back buffer becomes the front.
    void RotateChain();
    // Turns the chain until the front shows the memory it started with.
    void RotateToGdiBlock();
    // Loses the memory's contents (focus or mode lost); system memory never.
    void MakeLost();
    bool Lost() const { return lost_; }

    // The processor has written the memory (a lock, a blit, a device's draw).
    void MarkWritten() { block_.contents = NewContentsVersion(); }
    uint64_t Contents() const { return block_.contents; }

    const SurfaceShape &Shape() const { return shape_; }
    uint8_t *Bits() { return block_.bytes.data(); }
    const uint8_t *Bits() const { return block_.bytes.data(); }
    LONG Pitch() const { return pitch_; }
    // Its memory as the Direct3D room sees it.
    SurfaceMemory Memory();
    bool Locked() const { return locked_; }
    Surface *AttachedZBuffer() const { return zBuffer_; }
    Clipper *AttachedClipper() const { return clipper_; }
    DisplayState &State() { return *state_; }
    int Driver() const { return state_->driver; }

private:
    ~Surface();
    void Destroy();
    void FillLostPattern();
    Surface *Front() { return front_ ? front_ : this; }
    std::vector<Surface *> ChainMembers(); // front first, or just this surface
    HRESULT BlitInto(const RECT &dest, const RECT &clip, Surface *source, const RECT &sourceRect);
    HRESULT ColorFill(const RECT &dest, DWORD colour);
    bool CopyOnGpu(const RECT &dest, const RECT &visible, Surface &source, const RECT &sourceRect);

    std::shared_ptr<DisplayState> state_;
    SurfaceShape shape_;
    LONG pitch_ = 0;
    PixelBlock block_;
    ULONG references_ = 1;
    bool locked_ = false;
    bool lockWrites_ = false;     // the lock was not DDLOCK_READONLY
    bool lockWritesOnly_ = false; // of video memory: nothing was read back
    RECT lockArea_{};
    bool lost_ = false;
    Surface *front_ = nullptr;     // the chain's front buffer for a back buffer
    std::vector<Surface *> chain_; // back buffers, for the front buffer
    Surface *zBuffer_ = nullptr;
    Clipper *clipper_ = nullptr;
};

// Bytes per row of a surface, whole DWORDs.
LONG PitchFor(DWORD width, int bytesPerPixel);

} // namespace platform::ddraw
