// Texture sampling: texel centres at (i + 0.5) / size, point or bilinear
// filtering, and WRAP, MIRROR or CLAMP addressing applied to every tap.
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {
namespace {

// Texel space is kept within a range where float-to-int is defined; NaN
// samples texel 0.
float Tame(float s) {
    constexpr float kLimit = 1 << 28;
    if (!(s > -kLimit))
        return s != s ? 0.0f : -kLimit;
    return s < kLimit ? s : kLimit;
}

// floor() of a tamed value, without a library call.
int FloorToInt(float s) {
    const int truncated = static_cast<int>(s);
    return s < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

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

// The texel at (x, y) as ARGB; 16-bit formats widen through their table.
template <PixelFormat Format>
uint32_t Fetch(const ColourView &t, const uint32_t *table, int x, int y) {
    const uint8_t *row = t.bits + static_cast<ptrdiff_t>(y) * t.pitch;
    if constexpr (Format == PixelFormat::X8R8G8B8)
        return reinterpret_cast<const uint32_t *>(row)[x] | 0xFF000000u;
    else if constexpr (Format == PixelFormat::A8R8G8B8)
        return reinterpret_cast<const uint32_t *>(row)[x];
    else
        return table[reinterpret_cast<const uint16_t *>(row)[x]];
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
    const bool powerOfTwo = (size & (size - 1)) == 0;
    return {mode, size,
            powerOfTwo && mode != D3DTADDRESS_CLAMP && mode != D3DTADDRESS_MIRROR &&
                mode != D3DTADDRESS_BORDER};
}

// Two ARGB texels mixed with weight f/256 of the second, rounded.
uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t redBlue =
        (((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f + 0x00800080) >> 8) & 0x00FF00FF;
    const uint32_t alphaGreen =
        (((a >> 8) & 0x00FF00FF) * g + ((b >> 8) & 0x00FF00FF) * f + 0x00800080) & 0xFF00FF00;
    return redBlue | alphaGreen;
}

// Texel-space coordinates of the span in 1/256 texel (the loop the
// compiler vectorises), for point sampling at the texel under the sample or
// bilinear filtering around it.
void TexelCoordinates(const Span *span, const ColourView &t, float offset, int *s, int *q) {
    const float width = static_cast<float>(t.width) * 256.0f,
                height = static_cast<float>(t.height) * 256.0f;
    const float shift = offset * 256.0f;
    for (int i = 0; i < span->count; ++i) {
        s[i] = FloorToInt(Tame(span->u[i] * width - shift));
        q[i] = FloorToInt(Tame(span->v[i] * height - shift));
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

template <PixelFormat Format> void SamplePoint(const StageState &stage, Span *span) {
    const ColourView &t = *stage.texture;
    const uint32_t *table = BytesPerPixel(Format) == 2 ? WideningTable(Format) : nullptr;
    const Addressing addressU = MakeAddressing(stage.addressU, t.width);
    const Addressing addressV = MakeAddressing(stage.addressV, t.height);
    alignas(32) int s[kSpanMax], q[kSpanMax];
    alignas(32) uint32_t texels[kSpanMax];
    TexelCoordinates(span, t, 0.0f, s, q);
    for (int i = 0; i < span->count; ++i)
        texels[i] =
            span->live[i] ? Fetch<Format>(t, table, addressU(s[i] >> 8), addressV(q[i] >> 8)) : 0;
    Unpack(texels, span);
}

// Bilinear weights in 1/256 steps between the four taps around the sample.
template <PixelFormat Format> void SampleBilinear(const StageState &stage, Span *span) {
    const ColourView &t = *stage.texture;
    const uint32_t *table = BytesPerPixel(Format) == 2 ? WideningTable(Format) : nullptr;
    const Addressing addressU = MakeAddressing(stage.addressU, t.width);
    const Addressing addressV = MakeAddressing(stage.addressV, t.height);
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
        const uint32_t top =
            Lerp(Fetch<Format>(t, table, x0, y0), Fetch<Format>(t, table, x1, y0), fx);
        const uint32_t bottom =
            Lerp(Fetch<Format>(t, table, x0, y1), Fetch<Format>(t, table, x1, y1), fx);
        texels[i] = Lerp(top, bottom, fy);
    }
    Unpack(texels, span);
}

template <PixelFormat Format> void SampleFormat(const StageState &stage, bool linear, Span *span) {
    if (linear)
        SampleBilinear<Format>(stage, span);
    else
        SamplePoint<Format>(stage, span);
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
