// Drives a triangle through the stages: setup, then per row the covered
// pixels in spans through interpolation, depth test, texture stages,
// specular, alpha test, depth write, blending and output.
#include "platform/d3d/raster/rasterizer.h"

#include "platform/d3d/raster/stage_driver.h"

#include <cstring>

namespace platform::d3d::raster {
namespace {

// The first disabled stage ends the chain, so a texture bound to it or to a later stage does not
// count.
bool UsesTexture(const RasterState &state) {
    for (const StageState &stage : state.stages) {
        if (stage.colourOp == D3DTOP_DISABLE)
            return false;
        if (stage.texture)
            return true;
    }
    return false;
}

// The mask strips modifier bits such as D3DTA_COMPLEMENT before comparing. Arguments count even if
// the stage's operation ignores them, which at worst asks for specular that goes unused.
bool StagesReadSpecular(const RasterState &state) {
    for (const StageState &stage : state.stages) {
        if (stage.colourOp == D3DTOP_DISABLE)
            return false;
        for (DWORD arg : {stage.colourArg1, stage.colourArg2, stage.alphaArg1, stage.alphaArg2}) {
            if ((arg & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
                return true;
        }
    }
    return false;
}

// Runs one span through the general path. The order matters: depth is written after the alpha
// test, so that a rejected pixel can leave the buffer alone, and blending needs the target's old
// colour before WriteSpan replaces it.
void ShadeSpan(const RasterState &state, const RasterTarget &target, const Triangle &triangle,
               const Needs &needs, Span *span) {
    const bool depthTest = needs.depthTest;
    std::memset(span->live, 1, static_cast<size_t>(span->count));
    InterpolateSpan(triangle, needs, span);
    if (depthTest) {
        // False ends the span here, before any texturing or output.
        if (!TestDepth(state, target.depth, span))
            return;
    }
    CombineStages(state, triangle.minifying, span);
    if (state.specularEnable)
        AddSpecular(span);
    if (state.alphaTestEnable)
        TestAlpha(state, span);
    if (depthTest && state.zWriteEnable)
        WriteDepth(target.depth, span);
    if (state.alphaBlendEnable)
        BlendSpan(state, target.colour, span);
    WriteSpan(state, target.colour, span);
}

} // namespace

// Without a depth buffer or with zEnable off, needs.depthTest is false, and ShadeSpan then skips
// the depth write too, whatever zWriteEnable says.
void MakePlan(const RasterState &state, const RasterTarget &target, DrawPlan *plan) {
    plan->needs = {UsesTexture(state), state.specularEnable || StagesReadSpecular(state),
                   state.zEnable && target.depth.bits != nullptr};
    plan->fused = PlanFused(state, target, &plan->fusedPlan);
}

// The triangle must be set up first, since the walk and the fused shader are both derived from it.
// On false, out holds nothing to draw. A null shader sends ScanRows down the general path.
bool SetUp(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
           const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat,
           SetUpTriangle *out) {
    if (!SetupTriangle(state, target, plan.needs, v0, v1, v2, flat, &out->triangle))
        return false;
    BeginCoverage(out->triangle, out->triangle.top, &out->walk);
    out->shader = plan.fused ? PlaceFused(plan.fusedPlan, out->triangle, &out->fused) : nullptr;
    return true;
}

void ScanRows(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
              const SetUpTriangle &t, int top, int bottom) {
    const Triangle &triangle = t.triangle;
    // A band a few rows down steps the walk there; further down, the walk
    // starts afresh (with divisions) rather than stepping over every row.
    constexpr int kStepRows = 16;
    // Working on a copy leaves t untouched, so several bands of one triangle can start from the
    // same walk.
    CoverageWalk walk = t.walk;
    // With triangle.top at 100, a band from row 116 still steps from the stored walk, while one
    // from row 117 restarts.
    if (top - triangle.top > kStepRows)
        BeginCoverage(triangle, top, &walk);
    // The fused shader handles the whole band by itself, without ShadeSpan.
    if (t.shader) {
        t.shader(t.fused, walk, top, bottom);
        return;
    }
    Span span;
    ForEachSpan(triangle, walk, top, bottom, [&](int x, int y, int count) {
        span.x = x;
        span.y = y;
        span.count = count;
        ShadeSpan(state, target, triangle, plan.needs, &span);
    });
}

namespace {

void DrawPlanned(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
                 const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat,
                 SetUpTriangle *t) {
    if (!ValidCorners(v0, v1, v2))
        return;
    // Setup may hand over more than one piece; each is drawn over its full height as a single
    // band.
    SetUpPieces(state, target, plan, v0, v1, v2, flat, t, [&](const SetUpTriangle &piece) {
        ScanRows(state, target, plan, piece, piece.triangle.top, piece.triangle.bottom);
    });
}

} // namespace

void DrawTriangle(const RasterState &state, const RasterTarget &target, const Vertex &v0,
                  const Vertex &v1, const Vertex &v2, const Vertex &flat) {
    // Drawing here is immediate, so earlier queued draws must land first or they would paint over
    // this triangle.
    FinishDrawing();
    DrawPlan plan;
    MakePlan(state, target, &plan);
    SetUpTriangle scratch;
    DrawPlanned(state, target, plan, v0, v1, v2, flat, &scratch);
}

} // namespace platform::d3d::raster
