// Texture sampling: texel centres at (i + 0.5) / size, point or bilinear
// filtering, and WRAP, MIRROR or CLAMP addressing applied to every tap.
#include "platform/d3d/raster/lanes.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {
namespace {

// Texel space is kept within a range where float-to-int is defined; NaN
// samples texel 0.
__m128 TameLanes(__m128 s) {
    const __m128 limit = _mm_set1_ps(1 << 28), lowest = _mm_set1_ps(-(1 << 28));
    const __m128 number = _mm_and_ps(s, _mm_cmpord_ps(s, s)); // NaN becomes 0
    return ClampLanes(number, lowest, limit);
}

// floor() of tamed values: truncation, one less where that rounded up.
__m128i FloorLanes(__m128 s) {
    const __m128i truncated = _mm_cvttps_epi32(s);
    const __m128 roundedUp = _mm_cmplt_ps(s, _mm_cvtepi32_ps(truncated));
    return _mm_add_epi32(truncated, _mm_castps_si128(roundedUp));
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

// Power-of-two wrapping on both axes, the common case, as plain masks.
struct Masked {
    int mask;
    int operator()(int i) const { return i & mask; }
};

// The four taps mixed first across (weight fx/256 of the right ones), then
// down (fy/256 of the bottom one), each step rounded: per 16-bit lane
// (a * (256 - f) + b * f + 128) >> 8, which never exceeds 16 bits.
uint32_t Bilinear(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight,
                  uint32_t fx, uint32_t fy) {
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    const auto widen = [&](uint32_t upper, uint32_t lower) {
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(upper)),
                                                    _mm_cvtsi32_si128(static_cast<int>(lower))),
                                 zero);
    };
    const auto mix = [&](__m128i a, __m128i b, uint32_t f) {
        const __m128i weight = _mm_set1_epi16(static_cast<short>(f));
        const __m128i complement = _mm_set1_epi16(static_cast<short>(256 - f));
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, complement),
                                          _mm_add_epi16(_mm_mullo_epi16(b, weight), round));
        return _mm_srli_epi16(sum, 8);
    };
    // Lanes 0-3 the top row, 4-7 the bottom row.
    const __m128i rows = mix(widen(topLeft, bottomLeft), widen(topRight, bottomRight), fx);
    const __m128i mixed = mix(rows, _mm_unpackhi_epi64(rows, rows), fy);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero)));
}

// Texel-space coordinates of the span in 1/256 texel, four lanes at a time
// (the lanes past the span are scratch), for point sampling at the texel
// under the sample or bilinear filtering around it.
void TexelCoordinates(const Span *span, const ColourView &t, float offset, int *s, int *q) {
    const __m128 width = _mm_set1_ps(static_cast<float>(t.width) * 256.0f),
                 height = _mm_set1_ps(static_cast<float>(t.height) * 256.0f);
    const __m128 shift = _mm_set1_ps(offset * 256.0f);
    for (int i = 0; i < LaneCount(span->count); i += 4) {
        const __m128 u = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(span->u + i), width), shift);
        const __m128 v = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(span->v + i), height), shift);
        _mm_store_si128(reinterpret_cast<__m128i *>(s + i), FloorLanes(TameLanes(u)));
        _mm_store_si128(reinterpret_cast<__m128i *>(q + i), FloorLanes(TameLanes(v)));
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
