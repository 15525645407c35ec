#include "platform/d3d/device_backend.h"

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

} // namespace

const DeviceBackend &BackendFor(DeviceRenderer) {
    return kRasterizer;
}

} // namespace platform::d3d
