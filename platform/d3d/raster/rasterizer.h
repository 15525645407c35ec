// The software rasterizer behind the RGB Emulation and reference devices:
// pre-transformed triangles into 16- or 32-bit targets with an optional depth
// buffer, two texture stages, specular, alpha test, blending and dithering.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <cstddef>

namespace platform::d3d::raster {

// Draws one triangle after anything queued. `flat` is the vertex whose colours flat shading uses.
// Vertices with a non-finite coordinate or rhw <= 0 draw nothing; vertices
// far outside the target are clipped to a guard band first.
void DrawTriangle(const RasterState &state, const RasterTarget &target, const Vertex &v0,
                  const Vertex &v1, const Vertex &v2, const Vertex &flat);

// One triangle of a batch: its corners and the vertex whose colours flat
// shading uses (read only when the state shades flat).
struct TriangleVertices {
    Vertex corners[3];
    Vertex flat;
};

// Draws the triangles in order, as DrawTriangle one after another would:
// the batch (state, target views and triangles copied) joins a queue that
// FinishDrawing draws; the pixels are the same with any number of threads.
void DrawTriangles(const RasterState &state, const RasterTarget &target,
                   const TriangleVertices *triangles, size_t count);

// Room for the next draw's `count` triangles, kept by the rasterizer: filled
// and passed to DrawTriangles, they are queued without a copy. Valid until
// the next call to either.
TriangleVertices *ReserveTriangles(size_t count);

// Draws whatever is queued, and what was started before, and returns when it
// is done. Anything that reads, writes or frees the memory queued draws use
// calls it first; DrawTriangle and the clears do so themselves.
void FinishDrawing();
// Starts drawing what is queued on the worker threads and returns at once
// (with one thread, returns when it is drawn); new draws are queued
// meanwhile. With something queued, waits first for
// what was started before. `between`, if given, runs once that is done
// (whether or not something is queued), before the new drawing starts.
void StartDrawing(void (*between)() = nullptr);
// Returns when what StartDrawing started is drawn; what is queued since
// stays queued.
void WaitForDrawing();
// True while what StartDrawing started may still be drawing.
bool DrawingUnderway();

// What a queued clear fills: the colour with an ARGB colour, the depth with
// z (0..1), the stencil with a value.
struct ClearRequest {
    bool colour = false;
    uint32_t argb = 0;
    bool depth = false;
    float z = 1.0f;
    bool stencil = false;
    uint32_t stencilValue = 0;
};
// Queues a clear of the rectangle [left, right) x [top, bottom) of the
// target's colour and depth buffers after what is queued (as ClearColour and
// ClearDepth would fill them once FinishDrawing has run).
void QueueClear(const RasterTarget &target, int left, int top, int right, int bottom,
                const ClearRequest &request);

// Fills the rectangle [left, right) x [top, bottom) of the target with an ARGB
// colour, converted to its format.
void ClearColour(const ColourView &target, int left, int top, int right, int bottom, uint32_t argb);

// Fills the same rectangle of a depth buffer: depth z (0..1) when `depth`,
// the stencil value when `stencil`.
void ClearDepth(const DepthView &buffer, int left, int top, int right, int bottom, bool depth,
                float z, bool stencil, uint32_t stencilValue);

} // namespace platform::d3d::raster
