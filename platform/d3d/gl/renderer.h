// The hardware devices' renderer: the rasterizer's drawing calls, done by
// OpenGL on the GPU. Colour, depth and texture memory stays where the
// program's surfaces keep it; the GPU holds a mirror of each (a texture, and
// for targets a framebuffer), uploaded when the memory changed since and read
// back when something on the processor needs what the GPU drew.
#pragma once

#include "platform/d3d/raster/rasterizer.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::d3d::gl {

// What the host's OpenGL is, probed once (the context is made then).
struct GlRenderer {
    bool available = false; // a context of OpenGL 3.3 core or OpenGL ES 3.0
    bool software = false;  // llvmpipe, softpipe and other processor renderers
    bool es = false;
    std::string renderer; // GL_RENDERER
    std::string vendor;   // GL_VENDOR
    std::string version;  // GL_VERSION
    int maxTextureSize = 0;
    std::string failure; // why not available
};
const GlRenderer &ProbeRenderer();

// The rasterizer's calls (platform/d3d/raster/rasterizer.h), same contract,
// same pixels within one step of the target's format.
raster::TriangleVertices *ReserveTriangles(size_t count);
void DrawTriangles(const raster::RasterState &state, const raster::RasterTarget &target,
                   const raster::TriangleVertices *triangles, size_t count);
void QueueClear(const raster::RasterTarget &target, int left, int top, int right, int bottom,
                const raster::ClearRequest &request);
// Submits what is queued; what the GPU draws stays there until asked for.
void FinishDrawing();
// Submits what is queued and reads back what the GPU drew into the memory at
// `bits` (a colour or depth view's) since it was last read, if anything: the
// processor is about to read or write that memory.
void ReadBackMemory(const uint8_t *bits);
// Whether the GPU may hold a newer picture of the memory at `bits` (a colour
// or depth view's) than the memory: it drew there since the memory was last
// read back, or draws are queued.
bool HoldsNewerThanMemory(const uint8_t *bits);
// The processor wrote the rectangle [left, right) x [top, bottom) of the
// memory at `bits` without reading back what the GPU drew there (a lock that
// only writes): the GPU's picture takes the rectangle and stays the whole
// picture, the memory's version becoming `newContents`. Nothing happens when
// the GPU holds nothing newer than the memory.
void WriteIntoPicture(const uint8_t *bits, uint64_t newContents, int left, int top, int right,
                      int bottom);
// Submits what is queued and reads back everything the GPU drew.
void ReadBackEverything();
// Copies the source's picture on the GPU into the destination memory's
// mirror: the source rectangle from (sourceLeft, sourceTop) onto the
// destination rectangle [left, right) x [top, bottom), unstretched; the
// destination memory's version becomes `newContents`, and what the copy wrote
// reaches the memory when it is read back. False, with nothing done, unless
// the GPU holds the source's present picture and both have the same format.
bool CopyPicture(const raster::ColourView &source, int sourceLeft, int sourceTop,
                 const raster::ColourView &destination, uint64_t newContents, int left, int top,
                 int right, int bottom);
// Shows the memory's picture on the window from the GPU (window pixel (0, 0)
// shows the memory's pixel (left, top)), when the GPU holds its present
// picture and the window shows GL pictures; false otherwise.
bool PresentPicture(HWND window, const raster::ColourView &view, int left, int top);
// Whether the GPU holds the memory's present picture (what is queued aside).
bool HoldsPicture(const raster::ColourView &view);
// How many memories were read back since the program started (for tests).
uint64_t ReadBacksSoFar();
// Forgets the mirrors of memory that is freed (the bits of a colour or depth
// view), so that new memory at the same place never meets them.
void ForgetMemory(const uint8_t *bits);
// Reads back what the GPU drew and deletes every GL object: the context is
// about to end (the host runs it then).
void ReleaseAll();

} // namespace platform::d3d::gl
