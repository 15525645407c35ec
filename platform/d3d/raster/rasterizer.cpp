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
    RowShader shader;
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
    // A band a few rows down steps the walk there; further down, the walk
    // starts afresh (with divisions) rather than stepping over every row.
    constexpr int kStepRows = 16;
    CoverageWalk walk = t.walk;
    if (top - triangle.top > kStepRows)
        BeginCoverage(triangle, top, &walk);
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

bool ValidCorners(const Vertex &v0, const Vertex &v1, const Vertex &v2) {
    return ValidVertex(v0) && ValidVertex(v1) && ValidVertex(v2);
}

void DrawPlanned(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
                 const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat,
                 SetUpTriangle *t) {
    if (!ValidCorners(v0, v1, v2))
        return;
    SetUpPieces(state, target, plan, v0, v1, v2, flat, t, [&](const SetUpTriangle &piece) {
        ScanRows(state, target, plan, piece, piece.triangle.top, piece.triangle.bottom);
    });
}

// Draws queued while the rasterizer has worker threads, until FinishDrawing
// shares them out: every thread walks the whole queue in order and draws
// only the rows of its own bands, so a pixel still sees its draws in their
// order and the threads meet once per queue rather than once per draw.
constexpr int kBandRows = 32;

struct QueuedDraw {
    RasterState state; // texture pointers rebuilt from `textures` when drawn
    RasterTarget target;
    ColourView textures[kRasterStages];
    bool textured[kRasterStages];
    size_t first, count; // triangles in the queue's list
};

struct DrawQueue {
    std::vector<QueuedDraw> draws;
    // The queued draws' triangles are the first `used`; the rest is room
    // that ReserveTriangles hands out.
    std::vector<TriangleVertices> triangles;
    size_t used = 0;
    int parts = 1;
};

// Never destroyed: a surface released while the program's statics are torn
// down still finishes (an empty) queue.
DrawQueue &Queue() {
    static DrawQueue *queue = new DrawQueue;
    return *queue;
}

// Whether any band of rows [top, bottom) belongs to `part` of `parts`.
bool ReachesBands(int top, int bottom, int part, int parts) {
    const int firstBand = top / kBandRows, lastBand = (bottom - 1) / kBandRows;
    if (lastBand - firstBand + 1 >= parts)
        return true;
    for (int band = firstBand; band <= lastBand; ++band) {
        if (band % parts == part)
            return true;
    }
    return false;
}

// A set-up triangle's rows in `part`'s bands.
void ScanOwnRows(const RasterState &state, const RasterTarget &target, const DrawPlan &plan,
                 const SetUpTriangle &t, int part, int parts) {
    const Triangle &triangle = t.triangle;
    const int lastBand = (triangle.bottom - 1) / kBandRows;
    int band = triangle.top / kBandRows;
    band += (part - band % parts + parts) % parts;
    for (; band <= lastBand; band += parts) {
        const int from = std::max(triangle.top, band * kBandRows),
                  to = std::min(triangle.bottom, (band + 1) * kBandRows);
        ScanRows(state, target, plan, t, from, to);
    }
}

void DrawQueuedPart(void *context, int part) {
    const DrawQueue &queue = *static_cast<const DrawQueue *>(context);
    for (const QueuedDraw &draw : queue.draws) {
        RasterState state = draw.state;
        for (int stage = 0; stage < kRasterStages; ++stage)
            state.stages[stage].texture = draw.textured[stage] ? &draw.textures[stage] : nullptr;
        const RasterTarget &target = draw.target;
        DrawPlan plan;
        MakePlan(state, target, &plan);
        SetUpTriangle scratch;
        for (size_t i = draw.first; i < draw.first + draw.count; ++i) {
            const TriangleVertices &t = queue.triangles[i];
            const Vertex &v0 = t.corners[0], &v1 = t.corners[1], &v2 = t.corners[2];
            if (!ValidCorners(v0, v1, v2))
                continue;
            // Rows the triangle may reach, widened by one for the snapping
            // (far-out corners held to a range an int can take).
            constexpr float kFar = 1 << 24;
            const float highest = std::clamp(std::min({v0.y, v1.y, v2.y}), -kFar, kFar),
                        lowest = std::clamp(std::max({v0.y, v1.y, v2.y}), -kFar, kFar);
            const int top = std::max(target.clipTop, static_cast<int>(std::floor(highest)) - 1);
            const int bottom =
                std::min(target.clipBottom, static_cast<int>(std::floor(lowest)) + 2);
            if (top >= bottom || !ReachesBands(top, bottom, part, queue.parts))
                continue;
            SetUpPieces(state, target, plan, v0, v1, v2, t.flat, &scratch,
                        [&](const SetUpTriangle &piece) {
                            ScanOwnRows(state, target, plan, piece, part, queue.parts);
                        });
        }
    }
}

void Enqueue(const RasterState &state, const RasterTarget &target,
             const TriangleVertices *triangles, size_t count) {
    DrawQueue &queue = Queue();
    QueuedDraw draw{state, target, {}, {}, queue.used, count};
    for (int stage = 0; stage < kRasterStages; ++stage) {
        draw.textured[stage] = state.stages[stage].texture != nullptr;
        if (draw.textured[stage])
            draw.textures[stage] = *state.stages[stage].texture;
        draw.state.stages[stage].texture = nullptr;
    }
    queue.draws.push_back(draw);
    // Triangles filled in the room ReserveTriangles gave are in place.
    if (triangles != queue.triangles.data() + queue.used)
        std::copy(triangles, triangles + count, ReserveTriangles(count));
    queue.used += count;
}

} // namespace

TriangleVertices *ReserveTriangles(size_t count) {
    DrawQueue &queue = Queue();
    if (queue.triangles.size() < queue.used + count)
        queue.triangles.resize(queue.used + count);
    return queue.triangles.data() + queue.used;
}

void DrawTriangles(const RasterState &state, const RasterTarget &target,
                   const TriangleVertices *triangles, size_t count) {
    if (WorkerThreads() > 1) {
        Enqueue(state, target, triangles, count);
        return;
    }
    DrawPlan plan;
    MakePlan(state, target, &plan);
    SetUpTriangle scratch;
    for (size_t i = 0; i < count; ++i) {
        const TriangleVertices &t = triangles[i];
        DrawPlanned(state, target, plan, t.corners[0], t.corners[1], t.corners[2], t.flat,
                    &scratch);
    }
}

void FinishDrawing() {
    DrawQueue &queue = Queue();
    if (queue.draws.empty())
        return;
    queue.parts = WorkerThreads();
    RunInParts(DrawQueuedPart, &queue, queue.parts);
    queue.draws.clear();
    queue.used = 0;
}

void DrawTriangle(const RasterState &state, const RasterTarget &target, const Vertex &v0,
                  const Vertex &v1, const Vertex &v2, const Vertex &flat) {
    FinishDrawing();
    DrawPlan plan;
    MakePlan(state, target, &plan);
    SetUpTriangle scratch;
    DrawPlanned(state, target, plan, v0, v1, v2, flat, &scratch);
}

namespace {

// Each word of the rectangle becomes (word & keep) | set: 16- or 32-bit
// words, rows of `pitch` bytes.
template <typename Word>
void MaskWords(uint8_t *bits, int pitch, int left, int top, int right, int bottom, uint32_t keep,
               uint32_t set) {
    const auto keepWord = static_cast<Word>(keep), setWord = static_cast<Word>(set);
    for (int y = top; y < bottom; ++y) {
        Word *row = reinterpret_cast<Word *>(bits + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = left; x < right; ++x)
            row[x] = static_cast<Word>((row[x] & keepWord) | setWord);
    }
}
void MaskWords(int bytesPerPixel, uint8_t *bits, int pitch, int left, int top, int right,
               int bottom, uint32_t keep, uint32_t set) {
    if (bytesPerPixel == 4)
        MaskWords<uint32_t>(bits, pitch, left, top, right, bottom, keep, set);
    else
        MaskWords<uint16_t>(bits, pitch, left, top, right, bottom, keep, set);
}

} // namespace

void ClearColour(const ColourView &target, int left, int top, int right, int bottom,
                 uint32_t argb) {
    FinishDrawing();
    const uint32_t value =
        PackPixel(target.format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
    MaskWords(BytesPerPixel(target.format), target.bits, target.pitch, left, top, right, bottom, 0,
              value);
}

void ClearDepth(const DepthView &buffer, int left, int top, int right, int bottom, bool depth,
                float z, bool stencil, uint32_t stencilValue) {
    FinishDrawing();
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
    MaskWords(buffer.bytesPerPixel, buffer.bits, buffer.pitch, left, top, right, bottom, keep, set);
}

} // namespace platform::d3d::raster
