// Vertex checks and guard-band clipping ahead of triangle setup.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <cmath>

namespace platform::d3d::raster {

// Half-width of the square (in pixels, around the origin) that setup accepts.
constexpr float kGuardBand = 8192.0f;
// A triangle clipped by four lines has at most seven corners.
constexpr int kClipMax = 8;

// Finite coordinates and a positive rhw. Inline: every corner of every
// triangle passes here.
inline bool ValidVertex(const Vertex &v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw) &&
           v.rhw > 0 && std::isfinite(v.tu) && std::isfinite(v.tv);
}
inline bool InsideGuardBand(const Vertex &v) {
    return std::fabs(v.x) <= kGuardBand && std::fabs(v.y) <= kGuardBand;
}

// The triangle cut to the guard band as a convex polygon; returns its corner
// count (fewer than 3: nothing left).
int ClipToGuardBand(const Vertex &v0, const Vertex &v1, const Vertex &v2, Vertex polygon[kClipMax]);

} // namespace platform::d3d::raster
