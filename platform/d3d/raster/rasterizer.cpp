// Drives a triangle through the stages: setup, then per row the covered
// pixels in spans through interpolation, depth test, texture stages,
// specular, alpha test, depth write, blending and output.
#include "platform/d3d/raster/rasterizer.h"

#include "platform/d3d/raster/clip.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"
#include "platform/d3d/raster/workers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::d3d::raster {
namespace {

bool UsesTexture(const RasterState &state) {
    for (const StageState &stage : state.stages) {
        if (stage.colourOp == D3DTOP_DISABLE)
            return false;
        if (stage.texture)
            return true;
    }
    return false;
}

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

void ShadeSpan(const RasterState &state, const RasterTarget &target, const Triangle &triangle,
               const Needs &needs, Span *span) {
    const bool depthTest = needs.depthTest;
    std::memset(span->live, 1, static_cast<size_t>(span->count));
    InterpolateSpan(triangle, needs, span);
    if (depthTest) {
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

// What a draw decides once for all its triangles.
struct DrawPlan {
    Needs needs;
    bool fused;
    FusedPlan fusedPlan;
};

void MakePlan(const RasterState &state, const RasterTarget &target, DrawPlan *plan) {
    plan->needs = {UsesTexture(state), state.specularEnable || StagesReadSpecular(state),
                   state.zEnable && target.depth.bits != nullptr};
    plan->fused = PlanFused(state, target, &plan->fusedPlan);
}

// A triangle set up for scanning with the shader its state takes (null: the
// general stages).
struct SetUpTriangle {
    Triangle triangle;
    CoverageWalk walk; // at the triangle's top row
    FusedTriangle fused;
    SpanShader shader;
};

bool SetUp(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
           const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat,
           SetUpTriangle *out) {
    if (!SetupTriangle(state, target, plan.needs, v0, v1, v2, flat, &out->triangle))
        return false;
    BeginCoverage(out->triangle, out->triangle.top, &out->walk);
    out->shader = plan.fused ? PlaceFused(plan.fusedPlan, out->triangle, &out->fused) : nullptr;
    return true;
}

// The rows [top, bottom) of a set-up triangle through the stages.
void ScanRows(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
              const SetUpTriangle &t, int top, int bottom) {
    const Triangle &triangle = t.triangle;
    Span span;
    // A band a few rows down steps the walk there; further down, the walk
    // starts afresh (with divisions) rather than stepping over every row.
    constexpr int kStepRows = 16;
    CoverageWalk walk = t.walk;
    int y = triangle.top;
    if (top - y > kStepRows) {
        BeginCoverage(triangle, top, &walk);
        y = top;
    }
    for (; y < bottom; ++y) {
        int first = 0, last = 0;
        // Rows above `top` only step the walk.
        if (!CoverRow(triangle, &walk, &first, &last) || y < top)
            continue;
        for (int x = first; x <= last; x += kSpanMax) {
            const int count = std::min(kSpanMax, last + 1 - x);
            if (t.shader) {
                t.shader(t.fused, x, y, count);
                continue;
            }
            span.x = x;
            span.y = y;
            span.count = count;
            ShadeSpan(state, target, triangle, plan.needs, &span);
        }
    }
}

void ScanTriangle(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
                  const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat) {
    SetUpTriangle t;
    if (SetUp(state, target, plan, v0, v1, v2, flat, &t))
        ScanRows(state, target, plan, t, t.triangle.top, t.triangle.bottom);
}

void DrawPlanned(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
                 const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat) {
    if (!ValidVertex(v0) || !ValidVertex(v1) || !ValidVertex(v2))
        return;
    if (InsideGuardBand(v0) && InsideGuardBand(v1) && InsideGuardBand(v2)) {
        ScanTriangle(state, target, plan, v0, v1, v2, flat);
        return;
    }
    Vertex polygon[kClipMax];
    const int count = ClipToGuardBand(v0, v1, v2, polygon);
    for (int i = 1; i + 1 < count; ++i)
        ScanTriangle(state, target, plan, polygon[0], polygon[i], polygon[i + 1], flat);
}

// A batch covering fewer pixels than this is drawn by the calling thread
// alone: sharing it would cost more than it saves.
constexpr double kSharedPixels = 32768;
// A shared batch is set up in parts of this many triangles, then scanned in
// bands of this many rows, each band by one thread: every pixel still sees
// the triangles in their order.
constexpr int kSetupPart = 32;
constexpr int kBandRows = 8;
// The most triangles set up ahead of scanning.
constexpr size_t kSliceTriangles = 1024;

struct Batch {
    const RasterState *state;
    const RasterTarget *target;
    const DrawPlan *plan;
    const TriangleVertices *triangles;
    size_t count;
    SetUpTriangle *setUp = nullptr; // one per triangle
    char *drawn = nullptr;          // whether it has pixels to scan
    int firstBand = 0;
};

void SetUpPart(void *context, int part) {
    const Batch &batch = *static_cast<const Batch *>(context);
    const size_t end = std::min(batch.count, static_cast<size_t>(part + 1) * kSetupPart);
    for (size_t i = static_cast<size_t>(part) * kSetupPart; i < end; ++i) {
        const TriangleVertices &t = batch.triangles[i];
        batch.drawn[i] = ValidVertex(t.corners[0]) && ValidVertex(t.corners[1]) &&
                         ValidVertex(t.corners[2]) &&
                         SetUp(*batch.state, *batch.target, *batch.plan, t.corners[0], t.corners[1],
                               t.corners[2], t.flat, &batch.setUp[i]);
    }
}

void ScanBand(void *context, int part) {
    const Batch &batch = *static_cast<const Batch *>(context);
    const int top = (batch.firstBand + part) * kBandRows, bottom = top + kBandRows;
    for (size_t i = 0; i < batch.count; ++i) {
        if (!batch.drawn[i])
            continue;
        const SetUpTriangle &t = batch.setUp[i];
        const int from = std::max(top, t.triangle.top), to = std::min(bottom, t.triangle.bottom);
        if (from < to)
            ScanRows(*batch.state, *batch.target, *batch.plan, t, from, to);
    }
}

// A shared batch: set up in parallel, then scanned by bands.
void DrawShared(Batch *batch) {
    RunInParts(SetUpPart, batch, static_cast<int>((batch->count + kSetupPart - 1) / kSetupPart));
    // The bands between the first and the last row drawn.
    const RasterTarget &target = *batch->target;
    int top = target.clipBottom, bottom = target.clipTop;
    for (size_t i = 0; i < batch->count; ++i) {
        if (batch->drawn[i]) {
            top = std::min(top, batch->setUp[i].triangle.top);
            bottom = std::max(bottom, batch->setUp[i].triangle.bottom);
        }
    }
    if (top >= bottom)
        return;
    batch->firstBand = top / kBandRows;
    RunInParts(ScanBand, batch, (bottom - 1) / kBandRows - batch->firstBand + 1);
}

// Whether a batch is worth sharing: it covers at least kSharedPixels and no
// triangle needs clipping to the guard band.
bool SharesWell(const TriangleVertices *triangles, size_t count) {
    double pixels = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vertex *v = triangles[i].corners;
        if (!InsideGuardBand(v[0]) || !InsideGuardBand(v[1]) || !InsideGuardBand(v[2]))
            return false;
        pixels += std::fabs((v[1].x - v[0].x) * (v[2].y - v[0].y) -
                            (v[2].x - v[0].x) * (v[1].y - v[0].y)) /
                  2;
    }
    return pixels >= kSharedPixels;
}

} // namespace

void DrawTriangles(const RasterState &state, const RasterTarget &target,
                   const TriangleVertices *triangles, size_t count) {
    DrawPlan plan;
    MakePlan(state, target, &plan);
    // Shared: large batches that need no clipping, when there are workers.
    if (WorkerThreads() == 1 || target.clipTop >= target.clipBottom ||
        !SharesWell(triangles, count)) {
        for (size_t i = 0; i < count; ++i) {
            const TriangleVertices &t = triangles[i];
            DrawPlanned(state, target, plan, t.corners[0], t.corners[1], t.corners[2], t.flat);
        }
        return;
    }
    // In slices, so that the memory of the set-up triangles stays small.
    thread_local std::vector<SetUpTriangle> setUp(kSliceTriangles);
    thread_local std::vector<char> drawn(kSliceTriangles);
    for (size_t first = 0; first < count; first += kSliceTriangles) {
        Batch batch{&state, &target, &plan, triangles + first,
                    std::min(kSliceTriangles, count - first)};
        batch.setUp = setUp.data();
        batch.drawn = drawn.data();
        DrawShared(&batch);
    }
}

void DrawTriangle(const RasterState &state, const RasterTarget &target, const Vertex &v0,
                  const Vertex &v1, const Vertex &v2, const Vertex &flat) {
    DrawPlan plan;
    MakePlan(state, target, &plan);
    DrawPlanned(state, target, plan, v0, v1, v2, flat);
}

void ClearColour(const ColourView &target, int left, int top, int right, int bottom,
                 uint32_t argb) {
    const uint32_t value =
        PackPixel(target.format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
    for (int y = top; y < bottom; ++y) {
        uint8_t *row = target.bits + static_cast<ptrdiff_t>(y) * target.pitch;
        for (int x = left; x < right; ++x)
            StorePixel(target.format, row, x, value);
    }
}

void ClearDepth(const DepthView &buffer, int left, int top, int right, int bottom, bool depth,
                float z, bool stencil, uint32_t stencilValue) {
    uint32_t keep = 0xFFFFFFFFu, set = 0;
    if (depth) {
        keep &= ~buffer.zMask;
        set |= DepthValue(buffer, z);
    }
    if (stencil && buffer.stencilMask) {
        const int shift = MaskShift(buffer.stencilMask);
        keep &= ~buffer.stencilMask;
        set |= (stencilValue << shift) & buffer.stencilMask;
    }
    for (int y = top; y < bottom; ++y) {
        uint8_t *row = buffer.bits + static_cast<ptrdiff_t>(y) * buffer.pitch;
        for (int x = left; x < right; ++x) {
            if (buffer.bytesPerPixel == 2) {
                uint16_t &word = reinterpret_cast<uint16_t *>(row)[x];
                word = static_cast<uint16_t>((word & keep) | set);
            } else {
                uint32_t &word = reinterpret_cast<uint32_t *>(row)[x];
                word = (word & keep) | set;
            }
        }
    }
}

} // namespace platform::d3d::raster
