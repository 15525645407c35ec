// IDirectDrawSurface7::Blt: copies with stretching and format conversion, and
// colour fills, clipped to the visible window when drawing to the primary.
#include "platform/ddraw/clipper.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/ddraw/presentation.h"
#include "platform/ddraw/surface.h"
#include "platform/ddraw/surface_access.h"
#include "platform/machine/machine_profile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::ddraw {
namespace {

constexpr DWORD kAsync = 0x00000200l;     // DDBLT_ASYNC
constexpr DWORD kDoNotWait = 0x08000000l; // DDBLT_DONOTWAIT
// The waiting and async flags are accepted but not looked at again: the blit is carried out before
// Blt returns or handed to CopyOnGpu.
constexpr DWORD kKnownFlags = DDBLT_WAIT | DDBLT_COLORFILL | kAsync | kDoNotWait;

// Right and bottom are exclusive, so a rectangle with equal edges is empty and fails here, as does
// a reversed one.
bool WellFormed(const RECT &r) {
    return r.left < r.right && r.top < r.bottom;
}

// With left and top at least 0 and the rectangle well formed, right and bottom are positive, so
// the casts to DWORD cannot wrap.
bool Inside(const RECT &r, const SurfaceShape &shape) {
    return WellFormed(r) && r.left >= 0 && r.top >= 0 &&
           static_cast<DWORD>(r.right) <= shape.width &&
           static_cast<DWORD>(r.bottom) <= shape.height;
}

RECT Whole(const SurfaceShape &shape) {
    return RECT{0, 0, static_cast<LONG>(shape.width), static_cast<LONG>(shape.height)};
}

// `out` is written only when the two overlap; rectangles that merely touch at an edge do not.
bool Intersect(const RECT &a, const RECT &b, RECT *out) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (!WellFormed(r))
        return false;
    *out = r;
    return true;
}

} // namespace

HRESULT Surface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                     LPDDBLTFX fx) {
    // Comes before anything else, so that drawing queued earlier is finished when the blit reads
    // or overwrites pixels.
    FinishQueuedDrawing();
    if ((flags & ~kKnownFlags) != 0)
        return DDERR_UNSUPPORTED;
    bool fill = (flags & DDBLT_COLORFILL) != 0;
    Surface *from = From(source);
    if (fill ? (fx == nullptr || fx->dwSize != sizeof(DDBLTFX)) : from == nullptr)
        return DDERR_INVALIDPARAMS;
    // A fill ignores any source passed with it; null here makes the source checks below skip it.
    if (fill)
        from = nullptr;

    RECT dest = destRect ? *destRect : Whole(shape_);
    RECT clip = Whole(shape_);
    if (!WellFormed(dest))
        return DDERR_INVALIDRECT;
    // With a clipper window the destination may reach past the surface, as it is cut to the
    // visible area later. Without one it must lie wholly inside.
    bool clipped = IsPrimary() && clipper_ != nullptr && clipper_->Window() != nullptr;
    if (clipped) {
        // Nothing of the window is visible: nothing to draw, and no failure.
        if (!VisibleClientArea(clipper_->Window(), *Front(), &clip))
            return DD_OK;
    } else if (!Inside(dest, shape_)) {
        return DDERR_INVALIDRECT;
    }
    RECT src{};
    if (from) {
        src = sourceRect ? *sourceRect : Whole(from->shape_);
        if (!Inside(src, from->shape_))
            return DDERR_INVALIDRECT;
        // Depth copies only to depth and colour only to colour.
        if (IsZBufferFormat(from->shape_.format) != IsZBufferFormat(shape_.format))
            return DDERR_UNSUPPORTED;
    }
    if (lost_ || (from && from->lost_))
        return DDERR_SURFACELOST;
    if (locked_ || (from && from->locked_))
        return DDERR_SURFACEBUSY;
    HRESULT injected = InjectedResult("IDirectDrawSurface7::Blt");
    if (injected != DD_OK)
        return injected;

    // `dest` stays whole beside `visible`, because the source position of each pixel is worked out
    // from the full destination. Scaling from the cut rectangle would shift or squeeze the
    // picture.
    RECT visible{};
    if (!Intersect(dest, clip, &visible))
        return DD_OK;
    if (from && CopyOnGpu(dest, visible, *from, src)) {
        ShowPrimary(Front(), &visible);
        return DD_OK;
    }
    // From here the processor works on the bytes, so both surfaces' memory must be current. That
    // includes the destination, as the blit may replace only part of it.
    ReadBackMemory(Bits());
    if (from)
        ReadBackMemory(from->Bits());
    HRESULT result =
        fill ? ColorFill(visible, fx->dwFillColor) : BlitInto(dest, visible, from, src);
    // Marked only after success; CopyOnGpu does its own marking.
    if (result == DD_OK)
        MarkWritten();
    if (result == DD_OK && IsPrimary())
        ShowPrimary(Front(), &visible);
    return result;
}

// A frame copied into the primary, whose picture a GPU holds, is copied
// there: the window shows it from the GPU, and the primary's memory gets it
// when something on the processor reads it.
bool Surface::CopyOnGpu(const RECT &dest, const RECT &visible, Surface &source,
                        const RECT &sourceRect) {
    const bool unstretched = sourceRect.right - sourceRect.left == dest.right - dest.left &&
                             sourceRect.bottom - sourceRect.top == dest.bottom - dest.top;
    if (!IsPrimary() || &source == this || !unstretched)
        return false;
    // The order matters: `before` describes the primary ahead of this write, while Contents()
    // below is read after MarkWritten. The copy is thus given both states.
    const SurfaceMemory before = Memory();
    MarkWritten();
    // The source corner moves by as much as clipping cut off: with dest.left 100, visible.left 130
    // and sourceRect.left 0, copying starts at source column 30. On false, Blt goes on with the
    // processor path.
    return CopyPictureOnGpu(source.Memory(), sourceRect.left + visible.left - dest.left,
                            sourceRect.top + visible.top - dest.top, before, Contents(),
                            visible.left, visible.top, visible.right, visible.bottom);
}

// The colour is a raw pixel value in the surface's own format, not converted. The low `bytes`
// bytes are stored, so a two-byte format takes the low 16 bits. `dest` must already be clipped to
// the surface.
HRESULT Surface::ColorFill(const RECT &dest, DWORD colour) {
    int bytes = BytesPerPixel(shape_.format);
    for (LONG y = dest.top; y < dest.bottom; ++y) {
        uint8_t *row = Bits() + static_cast<size_t>(y) * pitch_;
        for (LONG x = dest.left; x < dest.right; ++x)
            std::memcpy(row + static_cast<size_t>(x) * bytes, &colour, static_cast<size_t>(bytes));
    }
    return DD_OK;
}

// Draws the source rectangle stretched over `dest`, writing only the part in
// `visible`; each destination pixel takes its nearest source pixel.
HRESULT Surface::BlitInto(const RECT &dest, const RECT &visible, Surface *source,
                          const RECT &sourceRect) {
    int sourceBytes = BytesPerPixel(source->shape_.format);
    int destBytes = BytesPerPixel(shape_.format);
    LONG sourceWidth = sourceRect.right - sourceRect.left;
    LONG sourceHeight = sourceRect.bottom - sourceRect.top;
    LONG destWidth = dest.right - dest.left;
    LONG destHeight = dest.bottom - dest.top;

    // A blit within one surface may overlap: read from a copy of the source.
    const uint8_t *sourceBits = source->Bits();
    LONG sourcePitch = source->pitch_;
    std::vector<uint8_t> copy;
    if (source == this) {
        // The whole block is copied, not just the rectangle, so the same pitch and offsets work on
        // the copy.
        copy = block_.bytes;
        sourceBits = copy.data();
    }

    bool sameFormat = SameFormat(source->shape_.format, shape_.format);
    if (sameFormat && sourceWidth == destWidth && sourceHeight == destHeight) {
        // The common case (a frame copied to the window): whole rows at once.
        size_t rowBytes = static_cast<size_t>(visible.right - visible.left) * destBytes;
        // Row by row, since the pitches of the two surfaces may differ and only the visible span
        // may be written.
        for (LONG y = visible.top; y < visible.bottom; ++y) {
            const uint8_t *sourceRow =
                sourceBits + static_cast<size_t>(sourceRect.top + y - dest.top) * sourcePitch +
                static_cast<size_t>(sourceRect.left + visible.left - dest.left) * sourceBytes;
            std::memcpy(Bits() + static_cast<size_t>(y) * pitch_ +
                            static_cast<size_t>(visible.left) * destBytes,
                        sourceRow, rowBytes);
        }
        return DD_OK;
    }

    PixelCodec reader(source->shape_.format);
    PixelCodec writer(shape_.format);
    // The source column for each visible x is the same in every row, so it is worked out once.
    // Stretching 320 columns to 640, offset 101 gives 101 * 320 / 640 = 50, rounded down. An
    // offset below destWidth always gives a column below sourceWidth, so reads stay inside the
    // source rectangle. The product is taken in 64 bits so that it cannot overflow a LONG.
    std::vector<LONG> columns(static_cast<size_t>(visible.right - visible.left));
    for (LONG x = visible.left; x < visible.right; ++x)
        columns[static_cast<size_t>(x - visible.left)] =
            sourceRect.left +
            static_cast<LONG>(static_cast<int64_t>(x - dest.left) * sourceWidth / destWidth);

    for (LONG y = visible.top; y < visible.bottom; ++y) {
        // Rows are chosen by the same rule as columns.
        LONG sy = sourceRect.top +
                  static_cast<LONG>(static_cast<int64_t>(y - dest.top) * sourceHeight / destHeight);
        const uint8_t *sourceRow = sourceBits + static_cast<size_t>(sy) * sourcePitch;
        uint8_t *destRow = Bits() + static_cast<size_t>(y) * pitch_;
        for (LONG x = visible.left; x < visible.right; ++x) {
            const uint8_t *from =
                sourceRow +
                static_cast<size_t>(columns[static_cast<size_t>(x - visible.left)]) * sourceBytes;
            uint8_t *to = destRow + static_cast<size_t>(x) * destBytes;
            // Equal formats need no decoding, so the pixel's bytes are copied as they are.
            if (sameFormat)
                std::memcpy(to, from, static_cast<size_t>(destBytes));
            else
                writer.Write(to, reader.Read(from));
        }
    }
    return DD_OK;
}

} // namespace platform::ddraw
