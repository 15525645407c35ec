// What draws a device's triangles: the software rasterizer or OpenGL, behind
// one table of functions chosen when the device is made. Both take the same
// views of the surfaces' memory and leave the same pixels in it.
#pragma once

#include "platform/d3d/raster/rasterizer.h"
#include "platform/machine/machine_profile.h"

#include <cstddef>

namespace platform::d3d {

struct DeviceBackend {
    // Room for the next draw's triangles, filled and passed to drawTriangles.
    raster::TriangleVertices *(*reserveTriangles)(size_t count);
    void (*drawTriangles)(const raster::RasterState &state, const raster::RasterTarget &target,
                          const raster::TriangleVertices *triangles, size_t count);
    void (*queueClear)(const raster::RasterTarget &target, int left, int top, int right, int bottom,
                       const raster::ClearRequest &request);
    // Returns when everything queued is in the surfaces' memory.
    void (*finishDrawing)();
    // The scene is complete: it is drawn, or set drawing, before the program
    // next touches its surfaces.
    void (*endScene)();
    // Draws and clears write the memory on the processor, so each one makes
    // the target's contents new (a GPU's own writes keep its mirror current).
    bool writesOnProcessor;
};

// The functions of the renderer a device is drawn by.
const DeviceBackend &BackendFor(DeviceRenderer renderer);

} // namespace platform::d3d
