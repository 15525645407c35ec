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

// Draws and clears are queued until FinishDrawing, then drawn band by band:
// each band of rows walks the queue's entries that reach it, in their order,
// so a pixel still sees its draws in their order, while the band's colour and
// depth stay in the processor's cache from its clear to its last draw
// instead of the whole target passing through memory once per draw. The
// threads take bands as they come free and meet once per queue.
constexpr int kBandRows = 32;

// Every word of the rectangle [left, right) x [top, bottom) of a buffer
// becomes (word & keep) | set.
struct WordFill {
    int left, top, right, bottom;
    uint32_t keep, set;
};

struct QueuedDraw {
    RasterState state; // texture pointers set to `textures` when drawn
    RasterTarget target;
    ColourView textures[kRasterStages];
    bool textured[kRasterStages];
    size_t first, count; // triangles in the queue's list
    // A clear instead of triangles: fills of the colour and the depth buffer.
    bool clears;
    bool fillsColour, fillsDepth;
    WordFill colourFill, depthFill;
};

// An entry of a band: a queued draw's triangle, or the queued clear.
struct BandEntry {
    uint32_t draw;
    uint32_t triangle;
};

struct DrawQueue {
    std::vector<QueuedDraw> draws;
    // The queued draws' triangles are the first `used`; the rest is room
    // that ReserveTriangles hands out.
    std::vector<TriangleVertices> triangles;
    size_t used = 0;
    std::vector<DrawPlan> plans;               // one per draw, made before drawing
    std::vector<std::vector<BandEntry>> bands; // what reaches each band, in order
    int bandCount = 0;
};

// Never destroyed: a surface released while the program's statics are torn
// down still finishes (an empty) queue.
DrawQueue &Queue() {
    static DrawQueue *queue = new DrawQueue;
    return *queue;
}

template <typename Word> void FillWords(uint8_t *bits, int pitch, const WordFill &fill) {
    const auto keep = static_cast<Word>(fill.keep), set = static_cast<Word>(fill.set);
    for (int y = fill.top; y < fill.bottom; ++y) {
        Word *row = reinterpret_cast<Word *>(bits + static_cast<ptrdiff_t>(y) * pitch);
        if (keep == 0) { // nothing kept: stores only, without reading the row
            std::fill(row + fill.left, row + fill.right, set);
            continue;
        }
        for (int x = fill.left; x < fill.right; ++x)
            row[x] = static_cast<Word>((row[x] & keep) | set);
    }
}
void FillWords(int bytesPerPixel, uint8_t *bits, int pitch, const WordFill &fill) {
    if (bytesPerPixel == 4)
        FillWords<uint32_t>(bits, pitch, fill);
    else
        FillWords<uint16_t>(bits, pitch, fill);
}

// The part of a fill within rows [top, bottom).
WordFill RowsOf(WordFill fill, int top, int bottom) {
    fill.top = std::max(fill.top, top);
    fill.bottom = std::min(fill.bottom, bottom);
    return fill;
}

WordFill ColourFill(const ColourView &target, int left, int top, int right, int bottom,
                    uint32_t argb) {
    return {
        left,
        top,
        right,
        bottom,
        0,
        PackPixel(target.format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24)};
}

WordFill DepthFill(const DepthView &buffer, int left, int top, int right, int bottom, bool depth,
                   float z, bool stencil, uint32_t stencilValue) {
    WordFill fill{left, top, right, bottom, 0xFFFFFFFFu, 0};
    if (depth) {
        fill.keep &= ~buffer.zMask;
        fill.set |= DepthValue(buffer, z);
    }
    if (stencil && buffer.stencilMask) {
        const int shift = MaskShift(buffer.stencilMask);
        fill.keep &= ~buffer.stencilMask;
        fill.set |= (stencilValue << shift) & buffer.stencilMask;
    }
    return fill;
}

// The rows [*top, *bottom) of the target a triangle with valid corners may
// reach, widened by one for the snapping (far-out corners held to a range an
// int can take); false when none.
bool RowsReached(const RasterTarget &target, const Vertex &v0, const Vertex &v1, const Vertex &v2,
                 int *top, int *bottom) {
    constexpr float kFar = 1 << 24;
    const float highest = std::clamp(std::min({v0.y, v1.y, v2.y}), -kFar, kFar),
                lowest = std::clamp(std::max({v0.y, v1.y, v2.y}), -kFar, kFar);
    *top = std::max(target.clipTop, static_cast<int>(std::floor(highest)) - 1);
    *bottom = std::min(target.clipBottom, static_cast<int>(std::floor(lowest)) + 2);
    return *top < *bottom;
}

// Files the queue's entries by the bands they reach, and makes each draw's
// plan once for all bands.
void BinQueue(DrawQueue &queue) {
    int rows = 0;
    for (const QueuedDraw &draw : queue.draws)
        rows = std::max(rows, draw.target.clipBottom);
    queue.bandCount = (rows + kBandRows - 1) / kBandRows;
    if (static_cast<int>(queue.bands.size()) < queue.bandCount)
        queue.bands.resize(static_cast<size_t>(queue.bandCount));
    for (int band = 0; band < queue.bandCount; ++band)
        queue.bands[static_cast<size_t>(band)].clear();
    const auto file = [&](int top, int bottom, BandEntry entry) {
        for (int band = top / kBandRows; band <= (bottom - 1) / kBandRows; ++band)
            queue.bands[static_cast<size_t>(band)].push_back(entry);
    };
    queue.plans.resize(queue.draws.size());
    for (size_t d = 0; d < queue.draws.size(); ++d) {
        QueuedDraw &draw = queue.draws[d];
        const auto index = static_cast<uint32_t>(d);
        if (draw.clears) {
            const int top = std::min(draw.fillsColour ? draw.colourFill.top : rows,
                                     draw.fillsDepth ? draw.depthFill.top : rows);
            const int bottom = std::max(draw.fillsColour ? draw.colourFill.bottom : 0,
                                        draw.fillsDepth ? draw.depthFill.bottom : 0);
            if (top < bottom)
                file(top, bottom, {index, 0});
            continue;
        }
        for (int stage = 0; stage < kRasterStages; ++stage)
            draw.state.stages[stage].texture =
                draw.textured[stage] ? &draw.textures[stage] : nullptr;
        MakePlan(draw.state, draw.target, &queue.plans[d]);
        for (size_t i = draw.first; i < draw.first + draw.count; ++i) {
            const Vertex *corners = queue.triangles[i].corners;
            int top = 0, bottom = 0;
            if (ValidCorners(corners[0], corners[1], corners[2]) &&
                RowsReached(draw.target, corners[0], corners[1], corners[2], &top, &bottom))
                file(top, bottom, {index, static_cast<uint32_t>(i)});
        }
    }
}

// One band of rows through everything queued that reaches it.
void DrawQueuedBand(void *context, int band) {
    const DrawQueue &queue = *static_cast<const DrawQueue *>(context);
    const int bandTop = band * kBandRows, bandBottom = bandTop + kBandRows;
    SetUpTriangle scratch;
    for (const BandEntry &entry : queue.bands[static_cast<size_t>(band)]) {
        const QueuedDraw &draw = queue.draws[entry.draw];
        const RasterTarget &target = draw.target;
        if (draw.clears) {
            if (draw.fillsColour)
                FillWords(BytesPerPixel(target.colour.format), target.colour.bits,
                          target.colour.pitch, RowsOf(draw.colourFill, bandTop, bandBottom));
            if (draw.fillsDepth)
                FillWords(target.depth.bytesPerPixel, target.depth.bits, target.depth.pitch,
                          RowsOf(draw.depthFill, bandTop, bandBottom));
            continue;
        }
        const TriangleVertices &t = queue.triangles[entry.triangle];
        SetUpPieces(draw.state, target, queue.plans[entry.draw], t.corners[0], t.corners[1],
                    t.corners[2], t.flat, &scratch, [&](const SetUpTriangle &piece) {
                        const int from = std::max(piece.triangle.top, bandTop),
                                  to = std::min(piece.triangle.bottom, bandBottom);
                        if (from < to)
                            ScanRows(draw.state, target, queue.plans[entry.draw], piece, from, to);
                    });
    }
}

QueuedDraw &NewQueuedDraw(const RasterState &state, const RasterTarget &target) {
    DrawQueue &queue = Queue();
    queue.draws.push_back(
        QueuedDraw{state, target, {}, {}, queue.used, 0, false, false, false, {}, {}});
    return queue.draws.back();
}

void Enqueue(const RasterState &state, const RasterTarget &target,
             const TriangleVertices *triangles, size_t count) {
    DrawQueue &queue = Queue();
    QueuedDraw &draw = NewQueuedDraw(state, target);
    draw.count = count;
    for (int stage = 0; stage < kRasterStages; ++stage) {
        draw.textured[stage] = state.stages[stage].texture != nullptr;
        if (draw.textured[stage])
            draw.textures[stage] = *state.stages[stage].texture;
        draw.state.stages[stage].texture = nullptr;
    }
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
    Enqueue(state, target, triangles, count);
}

void QueueClear(const RasterTarget &target, int left, int top, int right, int bottom,
                const ClearRequest &request) {
    if (!request.colour && !request.depth && !request.stencil)
        return;
    QueuedDraw &draw = NewQueuedDraw(RasterState{}, target);
    draw.clears = true;
    draw.fillsColour = request.colour;
    if (request.colour)
        draw.colourFill = ColourFill(target.colour, left, top, right, bottom, request.argb);
    draw.fillsDepth = request.depth || request.stencil;
    if (draw.fillsDepth)
        draw.depthFill = DepthFill(target.depth, left, top, right, bottom, request.depth, request.z,
                                   request.stencil, request.stencilValue);
}

void FinishDrawing() {
    DrawQueue &queue = Queue();
    if (queue.draws.empty())
        return;
    BinQueue(queue);
    RunInParts(DrawQueuedBand, &queue, queue.bandCount);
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

void ClearColour(const ColourView &target, int left, int top, int right, int bottom,
                 uint32_t argb) {
    FinishDrawing();
    FillWords(BytesPerPixel(target.format), target.bits, target.pitch,
              ColourFill(target, left, top, right, bottom, argb));
}

void ClearDepth(const DepthView &buffer, int left, int top, int right, int bottom, bool depth,
                float z, bool stencil, uint32_t stencilValue) {
    FinishDrawing();
    FillWords(buffer.bytesPerPixel, buffer.bits, buffer.pitch,
              DepthFill(buffer, left, top, right, bottom, depth, z, stencil, stencilValue));
}

} // namespace platform::d3d::raster
