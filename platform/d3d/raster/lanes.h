// Four-lane helpers over the span's arrays (SSE2, the x86-64 baseline). The
// compiler will not vectorise float clamps on its own, since a comparison
// may trap; these keep the scalar code's exact results: NaN clamps to the
// lower bound, like std::max(low, value).
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <emmintrin.h>

#include <cstring>

namespace platform::d3d::raster {

// Lanes rounded up to a whole group of four; the span arrays hold kSpanMax.
constexpr int LaneCount(int n) {
    return (n + 3) & ~3;
}
static_assert(kSpanMax % 4 == 0, "span arrays must hold whole groups of four");

// The 32-bit word at p + tap: a texel and its right neighbour, the texel in
// the low half.
inline int TexelPair(const uint16_t *p, int32_t tap) {
    uint32_t both;
    std::memcpy(&both, p + tap, sizeof(both));
    return static_cast<int>(both);
}

// TexelPair at at[0..3] in the four 32-bit lanes of a register, put
// together in pairs so that no lane waits for the others' loads.
inline __m128i TexelPairs4(const uint16_t *p, const int32_t *at) {
    const auto pair = [p](int32_t tap) { return _mm_cvtsi32_si128(TexelPair(p, tap)); };
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair(at[0]), pair(at[1])),
                              _mm_unpacklo_epi32(pair(at[2]), pair(at[3])));
}

// The 16-bit words at p[first[0..3]], then at p[second[0..3]], in the eight
// 16-bit lanes of a register: the texel gathers of the span shaders. Each
// four in a register of its own, so that the two chains of inserts run side
// by side.
inline __m128i GatherWords8(const uint16_t *p, const int32_t *first, const int32_t *second) {
    const auto four = [p](const int32_t *at) {
        __m128i words = _mm_cvtsi32_si128(p[at[0]]);
        words = _mm_insert_epi16(words, p[at[1]], 1);
        words = _mm_insert_epi16(words, p[at[2]], 2);
        return _mm_insert_epi16(words, p[at[3]], 3);
    };
    return _mm_unpacklo_epi64(four(first), four(second));
}

// std::min(high, std::max(low, v)) per lane.
inline __m128 ClampLanes(__m128 v, __m128 low, __m128 high) {
    return _mm_min_ps(_mm_max_ps(v, low), high);
}

// Channels 0..255 rounded to the nearest integer: out[i] = int(clamp(v) + 0.5).
inline void RoundToBytes(const float *in, int32_t *out, int n) {
    const __m128 low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    for (int i = 0; i < LaneCount(n); i += 4) {
        const __m128 v = ClampLanes(_mm_load_ps(in + i), low, high);
        _mm_store_si128(reinterpret_cast<__m128i *>(out + i),
                        _mm_cvttps_epi32(_mm_add_ps(v, half)));
    }
}

// out[i] = std::min(255, v[i]).
inline void SaturateLanes(float *v, int n) {
    const __m128 high = _mm_set1_ps(255.0f);
    for (int i = 0; i < LaneCount(n); i += 4)
        _mm_store_ps(v + i, _mm_min_ps(_mm_load_ps(v + i), high));
}

} // namespace platform::d3d::raster
