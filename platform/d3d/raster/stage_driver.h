// What the draw queue takes from the stage driver (rasterizer.cpp): a draw's
// plan, triangles set up for scanning, their pieces inside the guard band and
// their rows through the stages.
#pragma once

#include "platform/d3d/raster/clip.h"
#include "platform/d3d/raster/stages.h"

namespace platform::d3d::raster {

// What a draw decides once for all its triangles.
struct DrawPlan {
    Needs needs;
    bool fused;
    FusedPlan fusedPlan;
};

void MakePlan(const RasterState &state, const RasterTarget &target, DrawPlan *plan);

// A triangle set up for scanning with the shader its state takes (null: the
// general stages).
struct SetUpTriangle {
    Triangle triangle;
    CoverageWalk walk; // at the triangle's top row
    FusedTriangle fused;
    RowShader shader;
};

bool SetUp(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
           const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat,
           SetUpTriangle *out);

// The rows [top, bottom) of a set-up triangle through the stages.
void ScanRows(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
              const SetUpTriangle &t, int top, int bottom);

// Sets up a triangle with valid corners, cut to the guard band where it
// reaches beyond it, piece by piece in `t`, and hands each piece to `scan`.
// `t` is scratch space, one for all the triangles of a draw, so that it is
// not cleared for each.
template <typename Scan>
void SetUpPieces(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
                 const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat,
                 SetUpTriangle *t, Scan scan) {
    if (InsideGuardBand(v0) && InsideGuardBand(v1) && InsideGuardBand(v2)) {
        if (SetUp(state, target, plan, v0, v1, v2, flat, t))
            scan(*t);
        return;
    }
    Vertex polygon[kClipMax];
    const int count = ClipToGuardBand(v0, v1, v2, polygon);
    for (int i = 1; i + 1 < count; ++i) {
        if (SetUp(state, target, plan, polygon[0], polygon[i], polygon[i + 1], flat, t))
            scan(*t);
    }
}

inline bool ValidCorners(const Vertex &v0, const Vertex &v1, const Vertex &v2) {
    return ValidVertex(v0) && ValidVertex(v1) && ValidVertex(v2);
}

} // namespace platform::d3d::raster
