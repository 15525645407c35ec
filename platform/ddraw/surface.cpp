#include "platform/ddraw/surface.h"
#include "platform/ddraw/surface_access.h"

#include "platform/ddraw/clipper.h"
#include "platform/ddraw/drivers.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/ddraw/presentation.h"
#include "platform/machine/machine_profile.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform::ddraw {
namespace {

// Tells our surfaces apart from foreign implementations of the interface.
const GUID kSurfaceMarker = {
    0x2f6d1c52, 0x54a1, 0x4c3e, {0x8b, 0x1e, 0x62, 0x6f, 0x62, 0x73, 0x75, 0x72}};

constexpr DWORD kLockFlags = DDLOCK_WAIT | DDLOCK_EVENT | DDLOCK_READONLY | DDLOCK_WRITEONLY |
                             DDLOCK_NOSYSLOCK | DDLOCK_DISCARDCONTENTS | 0x1000 /*NOOVERWRITE*/ |
                             0x4000 /*DONOTWAIT*/;

bool RectInside(const RECT &rect, DWORD width, DWORD height) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<DWORD>(rect.right) <= width && static_cast<DWORD>(rect.bottom) <= height;
}

} // namespace

uint64_t NewContentsVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

LONG PitchFor(DWORD width, int bytesPerPixel) {
    return static_cast<LONG>((width * static_cast<DWORD>(bytesPerPixel) + 3u) & ~3u);
}

Surface::Surface(std::shared_ptr<DisplayState> state, const SurfaceShape &shape)
    : state_(std::move(state)), shape_(shape) {
    pitch_ = PitchFor(shape_.width, BytesPerPixel(shape_.format));
    block_.bytes.assign(static_cast<size_t>(pitch_) * shape_.height, 0);
    MarkWritten();
    state_->surfaces.push_back(this);
}

Surface::~Surface() = default;

Surface *Surface::From(IDirectDrawSurface7 *surface) {
    if (surface == nullptr)
        return nullptr;
    void *self = nullptr;
    if (surface->QueryInterface(kSurfaceMarker, &self) != DD_OK)
        return nullptr;
    return static_cast<Surface *>(self);
}

HRESULT Surface::QueryInterface(REFIID iid, LPVOID *object) {
    if (object == nullptr)
        return DDERR_INVALIDPARAMS;
    if (iid == kSurfaceMarker) {
        *object = this; // no reference: only our own look-up asks for it
        return DD_OK;
    }
    if (iid == IID_IUnknown || iid == IID_IDirectDrawSurface7) {
        AddRef();
        *object = static_cast<IDirectDrawSurface7 *>(this);
        return DD_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Surface::AddRef() {
    return ++references_;
}

// A back buffer belongs to its chain: its count may reach zero while the
// chain lives, and the chain goes with its primary.
ULONG Surface::Release() {
    if (references_ == 0)
        return 0;
    ULONG left = --references_;
    if (left == 0 && front_ == nullptr)
        Destroy();
    return left;
}

void Surface::Destroy() {
    FinishQueuedDrawing();
    for (Surface *back : chain_)
        back->Destroy();
    chain_.clear();
    if (zBuffer_)
        zBuffer_->Release();
    if (clipper_)
        clipper_->Release();
    if (shape_.videoMemory)
        ReleaseVideoMemory(state_->driver, shape_.pool, static_cast<DWORD>(block_.bytes.size()));
    ForgetMemory(Bits());
    auto &surfaces = state_->surfaces;
    surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), this), surfaces.end());
    if (state_->primary == this)
        state_->primary = nullptr;
    delete this;
}

void Surface::AdoptChain(std::vector<Surface *> backBuffers) {
    chain_ = std::move(backBuffers);
    for (size_t i = 0; i < chain_.size(); ++i) {
        chain_[i]->front_ = this;
        chain_[i]->references_ = 0; // held by the chain until GetAttachedSurface
        chain_[i]->block_.id = static_cast<int>(i + 1);
    }
}

std::vector<Surface *> Surface::ChainMembers() {
    Surface *front = Front();
    std::vector<Surface *> members{front};
    members.insert(members.end(), front->chain_.begin(), front->chain_.end());
    return members;
}

void Surface::RotateChain() {
    std::vector<Surface *> members = ChainMembers();
    for (size_t i = 0; i + 1 < members.size(); ++i)
        std::swap(members[i]->block_, members[i + 1]->block_);
}

void Surface::RotateToGdiBlock() {
    std::vector<Surface *> members = ChainMembers();
    for (size_t turns = 0; turns < members.size() && members[0]->block_.id != 0; ++turns)
        RotateChain();
}

void Surface::MakeLost() {
    if (!shape_.videoMemory && !IsPrimary())
        return;
    lost_ = true;
}

// Restored memory shows magenta and black squares, so that a picture that
// is not drawn again after a loss is plain to see.
void Surface::FillLostPattern() {
    MarkWritten();
    if (IsZBufferFormat(shape_.format)) {
        std::fill(block_.bytes.begin(), block_.bytes.end(), 0);
        return;
    }
    PixelCodec codec(shape_.format);
    int bytes = codec.BytesPerPixel();
    for (DWORD y = 0; y < shape_.height; ++y) {
        uint8_t *row = Bits() + static_cast<size_t>(y) * pitch_;
        for (DWORD x = 0; x < shape_.width; ++x)
            codec.Write(row + static_cast<size_t>(x) * bytes,
                        ((x / 8 + y / 8) & 1) ? 0xFF000000u : 0xFFFF00FFu);
    }
}

SurfaceMemory Surface::Memory() {
    SurfaceMemory memory;
    memory.bits = Bits();
    memory.pitch = pitch_;
    memory.width = shape_.width;
    memory.height = shape_.height;
    memory.format = shape_.format;
    memory.caps = shape_.caps;
    memory.contents = Contents();
    return memory;
}

HRESULT Surface::IsLost() {
    return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT Surface::Restore() {
    FinishQueuedDrawing();
    HRESULT injected = InjectedResult("IDirectDrawSurface7::Restore");
    if (injected != DD_OK)
        return injected;
    if (!lost_)
        return DD_OK;
    HRESULT mode = ModeAvailable(*state_);
    if (mode != DD_OK)
        return mode;
    // Restoring any surface of a flipping chain restores the whole chain.
    for (Surface *member : ChainMembers()) {
        if (member->lost_) {
            member->lost_ = false;
            // Whatever a GPU kept of the memory from before the loss is gone.
            ForgetMemory(member->Bits());
            member->FillLostPattern();
        }
    }
    return DD_OK;
}

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface) {
    Surface *z = From(surface);
    if (z == nullptr)
        return DDERR_INVALIDPARAMS;
    if (z == zBuffer_)
        return DDERR_SURFACEALREADYATTACHED;
    if (!IsZBufferFormat(z->shape_.format) || IsZBufferFormat(shape_.format) || z == this)
        return DDERR_CANNOTATTACHSURFACE;
    if (zBuffer_ != nullptr)
        return DDERR_SURFACEALREADYATTACHED;
    if (z->shape_.width != shape_.width || z->shape_.height != shape_.height)
        return DDERR_CANNOTATTACHSURFACE;
    HRESULT injected = InjectedResult("IDirectDrawSurface7::AddAttachedSurface");
    if (injected != DD_OK)
        return injected;
    z->AddRef();
    zBuffer_ = z;
    return DD_OK;
}

HRESULT Surface::DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 surface) {
    if (flags != 0)
        return DDERR_INVALIDPARAMS;
    Surface *z = From(surface);
    if (surface != nullptr && (z == nullptr || z != zBuffer_))
        return DDERR_SURFACENOTATTACHED;
    if (zBuffer_ == nullptr)
        return DDERR_SURFACENOTATTACHED;
    Surface *detached = zBuffer_;
    zBuffer_ = nullptr;
    detached->Release();
    return DD_OK;
}

// The front buffer leads to the first back buffer, each back buffer to the
// next and the last back to the front; the z-buffer hangs off its target.
HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7 *surface) {
    if (caps == nullptr || surface == nullptr)
        return DDERR_INVALIDPARAMS;
    std::vector<Surface *> candidates;
    std::vector<Surface *> members = ChainMembers();
    if (members.size() > 1) {
        auto at = std::find(members.begin(), members.end(), this);
        size_t index = static_cast<size_t>(at - members.begin());
        candidates.push_back(members[(index + 1) % members.size()]);
    }
    if (zBuffer_)
        candidates.push_back(zBuffer_);
    for (Surface *candidate : candidates) {
        if ((candidate->shape_.caps & caps->dwCaps) == caps->dwCaps &&
            (candidate->shape_.caps2 & caps->dwCaps2) == caps->dwCaps2) {
            candidate->AddRef();
            *surface = candidate;
            return DD_OK;
        }
    }
    return DDERR_NOTFOUND;
}

HRESULT Surface::GetBltStatus(DWORD flags) {
    // Blits finish before Blt returns.
    if (flags != DDGBS_CANBLT && flags != DDGBS_ISBLTDONE)
        return DDERR_INVALIDPARAMS;
    return DD_OK;
}

HRESULT Surface::GetCaps(LPDDSCAPS2 caps) {
    if (caps == nullptr)
        return DDERR_INVALIDPARAMS;
    *caps = DDSCAPS2{};
    caps->dwCaps = shape_.caps;
    caps->dwCaps2 = shape_.caps2;
    return DD_OK;
}

HRESULT Surface::GetClipper(LPDIRECTDRAWCLIPPER *clipper) {
    if (clipper == nullptr)
        return DDERR_INVALIDPARAMS;
    if (clipper_ == nullptr)
        return DDERR_NOCLIPPERATTACHED;
    clipper_->AddRef();
    *clipper = clipper_;
    return DD_OK;
}

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER clipper) {
    Clipper *ours = Clipper::From(clipper);
    if (clipper != nullptr && ours == nullptr)
        return DDERR_INVALIDPARAMS;
    if (ours == nullptr && clipper_ == nullptr)
        return DDERR_NOCLIPPERATTACHED;
    if (ours)
        ours->AddRef();
    if (clipper_)
        clipper_->Release();
    clipper_ = ours;
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT format) {
    if (format == nullptr || format->dwSize != sizeof(DDPIXELFORMAT))
        return DDERR_INVALIDPARAMS;
    *format = shape_.format;
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    HRESULT injected = InjectedResult("IDirectDrawSurface7::GetSurfaceDesc");
    if (injected != DD_OK)
        return injected;
    std::memset(desc, 0, sizeof(DDSURFACEDESC2));
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = shape_.width;
    desc->dwHeight = shape_.height;
    desc->lPitch = pitch_;
    desc->ddpfPixelFormat = shape_.format;
    desc->ddsCaps.dwCaps = shape_.caps;
    desc->ddsCaps.dwCaps2 = shape_.caps2;
    if (!chain_.empty()) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = static_cast<DWORD>(chain_.size());
    }
    return DD_OK;
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) {
    FinishQueuedDrawing();
    // A lock of video memory that only writes promises nothing about what it
    // does not write: what a GPU drew stays there, and Unlock hands it the
    // locked rectangle. System memory is the program's own, all of it kept.
    const bool writesOnly =
        (flags & DDLOCK_WRITEONLY) != 0 && (shape_.caps & DDSCAPS_VIDEOMEMORY) != 0;
    if (!writesOnly)
        ReadBackMemory(Bits());
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2) || event != nullptr ||
        (flags & ~kLockFlags) != 0 ||
        (flags & (DDLOCK_READONLY | DDLOCK_WRITEONLY)) == (DDLOCK_READONLY | DDLOCK_WRITEONLY))
        return DDERR_INVALIDPARAMS;
    RECT whole{0, 0, static_cast<LONG>(shape_.width), static_cast<LONG>(shape_.height)};
    RECT area = rect ? *rect : whole;
    if (!RectInside(area, shape_.width, shape_.height))
        return DDERR_INVALIDPARAMS;
    if (lost_)
        return DDERR_SURFACELOST;
    if (locked_)
        return DDERR_SURFACEBUSY;
    HRESULT injected = InjectedResult("IDirectDrawSurface7::Lock");
    if (injected != DD_OK)
        return injected;
    HRESULT described = GetSurfaceDesc(desc);
    if (described != DD_OK)
        return described;
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = Bits() + static_cast<size_t>(area.top) * pitch_ +
                      static_cast<size_t>(area.left) * BytesPerPixel(shape_.format);
    locked_ = true;
    lockWrites_ = (flags & DDLOCK_READONLY) == 0;
    lockWritesOnly_ = writesOnly;
    lockArea_ = area;
    return DD_OK;
}

HRESULT Surface::Unlock(LPRECT) {
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    if (lockWrites_)
        MarkWritten();
    // The memory outside the rectangle is older than a GPU's picture, which
    // takes what was written and stays the one that counts.
    if (lockWritesOnly_ && !lost_)
        WriteIntoGpuPicture(Bits(), Contents(), lockArea_.left, lockArea_.top, lockArea_.right,
                            lockArea_.bottom);
    if (IsPrimary() && !lost_)
        ShowPrimary(Front(), nullptr);
    return DD_OK;
}

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) {
    // A picture still owed to the screen is shown before the chain turns
    // again; what is queued is drawn on the rasterizer's threads while the
    // program goes on, and the new front is shown when it is drawn.
    if (FlippedPictureOwed())
        FinishQueuedDrawing();
    StartQueuedDrawing();
    if ((flags & ~(DDFLIP_WAIT | DDFLIP_NOVSYNC)) != 0)
        return DDERR_INVALIDPARAMS;
    if (!IsChainFront())
        return DDERR_NOTFLIPPABLE;
    std::vector<Surface *> members = ChainMembers();
    Surface *wanted = From(target);
    if (target != nullptr && (wanted == nullptr || wanted == this ||
                              std::find(members.begin(), members.end(), wanted) == members.end()))
        return DDERR_INVALIDPARAMS;
    for (Surface *member : members) {
        if (member->lost_)
            return DDERR_SURFACELOST;
        if (member->locked_)
            return DDERR_SURFACEBUSY;
    }
    HRESULT injected = InjectedResult("IDirectDrawSurface7::Flip");
    if (injected != DD_OK)
        return injected;
    // Without DDFLIP_NOVSYNC (or on a driver that cannot flip without it) the
    // new picture appears at the next refresh.
    std::vector<ddraw::Driver> drivers = Drivers();
    bool noVsync = (flags & DDFLIP_NOVSYNC) && state_->driver < static_cast<int>(drivers.size()) &&
                   drivers[state_->driver].flipNoVsync;
    if (wanted == nullptr) {
        RotateChain();
    } else {
        // Flipping to a given back buffer brings its memory to the front.
        const uint8_t *goal = wanted->Bits();
        for (size_t turns = 0; turns < members.size() && members[0]->Bits() != goal; ++turns)
            RotateChain();
    }
    if (!noVsync && !ShownByWaitingSwap(this))
        WaitForRefresh();
    const Pacing pacing = noVsync ? Pacing::Immediate : Pacing::NextRefresh;
    if (QueuedDrawingUnderway())
        ShowWhenDrawn(this, pacing);
    else
        ShowPrimary(this, nullptr, pacing);
    return DD_OK;
}

} // namespace platform::ddraw
