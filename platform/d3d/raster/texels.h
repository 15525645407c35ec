// Texel addressing and filtering shared by the sampling stage and the fused
// span shaders: texel-space coordinates in 1/256 texel, the texel fetch and
// the bilinear mix of four taps.
#pragma once

#include "platform/d3d/raster/lanes.h"
#include "platform/d3d/raster/pixel_formats.h"

namespace platform::d3d::raster {

// Texel space is kept within a range where float-to-int is defined; NaN
// samples texel 0.
inline __m128 TameLanes(__m128 s) {
    const __m128 limit = _mm_set1_ps(1 << 28), lowest = _mm_set1_ps(-(1 << 28));
    const __m128 number = _mm_and_ps(s, _mm_cmpord_ps(s, s)); // NaN becomes 0
    return ClampLanes(number, lowest, limit);
}

// floor() of tamed values: truncation, one less where that rounded up.
inline __m128i FloorLanes(__m128 s) {
    const __m128i truncated = _mm_cvttps_epi32(s);
    const __m128 roundedUp = _mm_cmplt_ps(s, _mm_cvtepi32_ps(truncated));
    return _mm_add_epi32(truncated, _mm_castps_si128(roundedUp));
}

// A texture coordinate (0..1 across the texture) in 1/256 texel of a texture
// `size` texels wide, moved back by `offset` texels: the texel under the
// sample is (result >> 8) with offset 0; bilinear filtering takes offset 0.5,
// the left tap (result >> 8) and the weight of the right one (result & 0xFF).
inline __m128i TexelLanes(__m128 coordinate, int size, float offset) {
    const __m128 scaled = _mm_sub_ps(_mm_mul_ps(coordinate, _mm_set1_ps(size * 256.0f)),
                                     _mm_set1_ps(offset * 256.0f));
    return FloorLanes(TameLanes(scaled));
}

// Whether addressing along an axis of `size` texels is a mask: wrapping (the
// default for unknown modes) over a power of two.
inline bool WrapsByMask(DWORD mode, int size) {
    const bool powerOfTwo = (size & (size - 1)) == 0;
    return powerOfTwo && mode != D3DTADDRESS_CLAMP && mode != D3DTADDRESS_MIRROR &&
           mode != D3DTADDRESS_BORDER;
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

// A bilinear step on 16-bit lanes, weight f/256 of b:
// (a * (256 - f) + b * f + 128) >> 8, which never exceeds 16 bits.
inline __m128i MixLanes(__m128i a, __m128i b, __m128i weight) {
    const __m128i complement = _mm_sub_epi16(_mm_set1_epi16(256), weight);
    const __m128i sum =
        _mm_add_epi16(_mm_mullo_epi16(a, complement),
                      _mm_add_epi16(_mm_mullo_epi16(b, weight), _mm_set1_epi16(128)));
    return _mm_srli_epi16(sum, 8);
}

// The four taps mixed first across (weight fx/256 of the right ones), then
// down (fy/256 of the bottom one), each step rounded as MixLanes does.
inline uint32_t Bilinear(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                         uint32_t bottomRight, uint32_t fx, uint32_t fy) {
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [&](uint32_t upper, uint32_t lower) {
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(upper)),
                                                    _mm_cvtsi32_si128(static_cast<int>(lower))),
                                 zero);
    };
    const auto mix = [](__m128i a, __m128i b, uint32_t f) {
        return MixLanes(a, b, _mm_set1_epi16(static_cast<short>(f)));
    };
    // Lanes 0-3 the top row, 4-7 the bottom row.
    const __m128i rows = mix(widen(topLeft, bottomLeft), widen(topRight, bottomRight), fx);
    const __m128i mixed = mix(rows, _mm_unpackhi_epi64(rows, rows), fy);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero)));
}

} // namespace platform::d3d::raster
