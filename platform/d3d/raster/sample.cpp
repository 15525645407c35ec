// Texture sampling: texel centres at (i + 0.5) / size, point or bilinear
// filtering, and WRAP, MIRROR or CLAMP addressing applied to every tap.
#include "platform/d3d/raster/stages.h"
#include "platform/d3d/raster/texels.h"

#include <algorithm>

namespace platform::d3d::raster {
namespace {

int Address(int i, int size, DWORD mode) {
    switch (mode) {
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_BORDER:
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    case D3DTADDRESS_MIRROR: {
        int period = i % (2 * size);
        if (period < 0)
            period += 2 * size;
        return period < size ? period : 2 * size - 1 - period;
    }
    default: {
        int wrapped = i % size;
        return wrapped < 0 ? wrapped + size : wrapped;
    }
    }
}

// Texel addressing: power-of-two wrapping is a mask, the rest goes through
// Address.
struct Addressing {
    DWORD mode;
    int size;
    bool mask;
    int operator()(int i) const { return mask ? (i & (size - 1)) : Address(i, size, mode); }
};

Addressing MakeAddressing(DWORD mode, int size) {
    return {mode, size, WrapsByMask(mode, size)};
}

// Power-of-two wrapping on both axes, the common case, as plain masks.
struct Masked {
    int mask;
    int operator()(int i) const { return i & mask; }
};

// Texel-space coordinates of the span in 1/256 texel, four lanes at a time
// (the lanes past the span are scratch), for point sampling at the texel
// under the sample or bilinear filtering around it.
void TexelCoordinates(const Span *span, const ColourView &t, float offset, int *s, int *q) {
    for (int i = 0; i < LaneCount(span->count); i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i *>(s + i),
                        TexelLanes(_mm_load_ps(span->u + i), t.width, offset));
        _mm_store_si128(reinterpret_cast<__m128i *>(q + i),
                        TexelLanes(_mm_load_ps(span->v + i), t.height, offset));
    }
}

// Packed texels into the span's texel channels.
void Unpack(const uint32_t *texels, Span *span) {
    for (int i = 0; i < span->count; ++i) {
        const uint32_t argb = texels[i];
        span->ta[i] = static_cast<float>(argb >> 24);
        span->tr[i] = static_cast<float>((argb >> 16) & 0xFF);
        span->tg[i] = static_cast<float>((argb >> 8) & 0xFF);
        span->tb[i] = static_cast<float>(argb & 0xFF);
    }
}

template <PixelFormat Format, typename Address>
void SamplePoint(const ColourView &t, Address addressU, Address addressV, Span *span) {
    const uint32_t *table = BytesPerPixel(Format) == 2 ? WideningTable(Format) : nullptr;
    alignas(32) int s[kSpanMax], q[kSpanMax];
    alignas(32) uint32_t texels[kSpanMax];
    TexelCoordinates(span, t, 0.0f, s, q);
    for (int i = 0; i < span->count; ++i)
        texels[i] =
            span->live[i] ? Fetch<Format>(t, table, addressU(s[i] >> 8), addressV(q[i] >> 8)) : 0;
    Unpack(texels, span);
}

// Bilinear weights in 1/256 steps between the four taps around the sample.
template <PixelFormat Format, typename Address>
void SampleBilinear(const ColourView &t, Address addressU, Address addressV, Span *span) {
    const uint32_t *table = BytesPerPixel(Format) == 2 ? WideningTable(Format) : nullptr;
    alignas(32) int s[kSpanMax], q[kSpanMax];
    alignas(32) uint32_t texels[kSpanMax];
    TexelCoordinates(span, t, 0.5f, s, q);
    for (int i = 0; i < span->count; ++i) {
        if (!span->live[i]) {
            texels[i] = 0;
            continue;
        }
        const int sx = s[i] >> 8, sy = q[i] >> 8; // floor for negative values too
        const uint32_t fx = static_cast<uint32_t>(s[i] & 0xFF),
                       fy = static_cast<uint32_t>(q[i] & 0xFF);
        const int x0 = addressU(sx), x1 = addressU(sx + 1);
        const int y0 = addressV(sy), y1 = addressV(sy + 1);
        texels[i] =
            Bilinear(Fetch<Format>(t, table, x0, y0), Fetch<Format>(t, table, x1, y0),
                     Fetch<Format>(t, table, x0, y1), Fetch<Format>(t, table, x1, y1), fx, fy);
    }
    Unpack(texels, span);
}

template <PixelFormat Format, typename Address>
void SampleWith(const ColourView &t, Address addressU, Address addressV, bool linear, Span *span) {
    if (linear)
        SampleBilinear<Format>(t, addressU, addressV, span);
    else
        SamplePoint<Format>(t, addressU, addressV, span);
}

template <PixelFormat Format> void SampleFormat(const StageState &stage, bool linear, Span *span) {
    const ColourView &t = *stage.texture;
    const Addressing addressU = MakeAddressing(stage.addressU, t.width);
    const Addressing addressV = MakeAddressing(stage.addressV, t.height);
    if (addressU.mask && addressV.mask)
        SampleWith<Format>(t, Masked{t.width - 1}, Masked{t.height - 1}, linear, span);
    else
        SampleWith<Format>(t, addressU, addressV, linear, span);
}

} // namespace

void SampleTexture(const StageState &stage, bool minifying, Span *span) {
    const bool linear =
        minifying ? stage.minFilter != D3DTFN_POINT : stage.magFilter != D3DTFG_POINT;
    switch (stage.texture->format) {
    case PixelFormat::R5G6B5:
        return SampleFormat<PixelFormat::R5G6B5>(stage, linear, span);
    case PixelFormat::X1R5G5B5:
        return SampleFormat<PixelFormat::X1R5G5B5>(stage, linear, span);
    case PixelFormat::A1R5G5B5:
        return SampleFormat<PixelFormat::A1R5G5B5>(stage, linear, span);
    case PixelFormat::A4R4G4B4:
        return SampleFormat<PixelFormat::A4R4G4B4>(stage, linear, span);
    case PixelFormat::X8R8G8B8:
        return SampleFormat<PixelFormat::X8R8G8B8>(stage, linear, span);
    case PixelFormat::A8R8G8B8:
        return SampleFormat<PixelFormat::A8R8G8B8>(stage, linear, span);
    case PixelFormat::Unknown:
        break;
    }
    // A format the sampler cannot read shows opaque white.
    alignas(32) uint32_t white[kSpanMax];
    std::fill(white, white + span->count, 0xFFFFFFFFu);
    Unpack(white, span);
}

} // namespace platform::d3d::raster
