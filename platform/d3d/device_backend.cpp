#include "platform/d3d/device_backend.h"

#include "platform/d3d/gl/renderer.h"
#include "platform/ddraw/surface_access.h"

namespace platform::d3d {
namespace {

// The scene is drawn on the rasterizer's threads while the program goes on;
// whatever touches its surfaces waits for it. The picture the last flip
// brought forward is shown first, once it is drawn.
void StartRasterScene() {
    raster::StartDrawing(ddraw::ShowFlippedPicture);
}

const DeviceBackend kRasterizer = {
    raster::ReserveTriangles, raster::DrawTriangles, raster::QueueClear,
    raster::FinishDrawing,    StartRasterScene,      true,
};

// A GL scene stays on the GPU: DirectDraw reads back the memory it touches.
// A device that ends hands everything it drew to the surfaces' memory, where
// a device of the other renderer finds it.
const DeviceBackend kOpenGL = {
    gl::ReserveTriangles,   gl::DrawTriangles, gl::QueueClear,
    gl::ReadBackEverything, gl::FinishDrawing, false,
};

} // namespace

const DeviceBackend &BackendFor(DeviceRenderer renderer) {
    return renderer == DeviceRenderer::OpenGL ? kOpenGL : kRasterizer;
}

} // namespace platform::d3d
