// Vertex checks and guard-band clipping ahead of triangle setup.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>

namespace platform::d3d::raster {

// Half-width of the square (in pixels, around the origin) that setup accepts.
constexpr float kGuardBand = 8192.0f;
// A triangle clipped by four lines has at most seven corners.
constexpr int kClipMax = 8;

// Finite coordinates and a positive rhw. Inline: every corner of every
// triangle passes here. The floats are checked together: one is finite
// unless its exponent bits are all set.
inline bool ValidVertex(const Vertex &v) {
    static_assert(offsetof(Vertex, rhw) == 12 && offsetof(Vertex, tu) == 24,
                  "x, y, z and rhw side by side, then tu and tv");
    const __m128i position = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&v.x));
    const __m128i texture = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&v.tu));
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128i notFinite =
        _mm_or_si128(_mm_cmpeq_epi32(_mm_and_si128(position, exponent), exponent),
                     _mm_cmpeq_epi32(_mm_and_si128(texture, exponent), exponent));
    return _mm_movemask_epi8(notFinite) == 0 && v.rhw > 0;
}
inline bool InsideGuardBand(const Vertex &v) {
    return std::fabs(v.x) <= kGuardBand && std::fabs(v.y) <= kGuardBand;
}

// The triangle cut to the guard band as a convex polygon; returns its corner
// count (fewer than 3: nothing left).
int ClipToGuardBand(const Vertex &v0, const Vertex &v1, const Vertex &v2, Vertex polygon[kClipMax]);

} // namespace platform::d3d::raster
