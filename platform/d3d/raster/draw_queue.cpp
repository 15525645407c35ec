// The draw queue behind DrawTriangles and QueueClear, drawn by the worker
// threads in bands of rows.
#include "platform/d3d/raster/clears.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/rasterizer.h"
#include "platform/d3d/raster/stage_driver.h"
#include "platform/d3d/raster/workers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::d3d::raster {
namespace {

// Draws and clears are queued until FinishDrawing, then drawn band by band:
// each band of rows walks the queue's entries that reach it, in their order,
// so a pixel still sees its draws in their order, while the band's colour and
// depth stay in the processor's cache from its clear to its last draw
// instead of the whole target passing through memory once per draw. The
// threads take bands as they come free and meet once per queue.
constexpr int kBandRows = 32;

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

// The queue the threads are drawing, started by StartDrawing, while draws
// for the next one are queued.
DrawQueue &Underway() {
    static DrawQueue *queue = new DrawQueue;
    return *queue;
}

// The part of a fill within rows [top, bottom).
WordFill RowsOf(WordFill fill, int top, int bottom) {
    fill.top = std::max(fill.top, top);
    fill.bottom = std::min(fill.bottom, bottom);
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

void WaitForDrawing() {
    DrawQueue &underway = Underway();
    if (underway.draws.empty())
        return;
    WaitForParts();
    underway.draws.clear();
    underway.used = 0;
}

void StartDrawing(void (*between)()) {
    DrawQueue &queue = Queue();
    // Filed while the threads may still be drawing the queue before.
    if (!queue.draws.empty())
        BinQueue(queue);
    if (between) {
        WaitForDrawing();
        between();
    }
    if (queue.draws.empty())
        return;
    WaitForDrawing();
    // The queue and its room change places: the next draws are queued in
    // the room of the one drawn before.
    DrawQueue &underway = Underway();
    std::swap(queue, underway);
    StartInParts(DrawQueuedBand, &underway, underway.bandCount);
    // One thread alone gains nothing by putting the drawing off: it draws
    // now, as it would have to later.
    if (WorkerThreads() == 1)
        WaitForDrawing();
}

bool DrawingUnderway() {
    return !Underway().draws.empty();
}

void FinishDrawing() {
    StartDrawing(nullptr);
    WaitForDrawing();
}

} // namespace platform::d3d::raster
