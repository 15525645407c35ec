// Flexible vertex formats the device draws: transformed vertices (XYZRHW)
// with optional diffuse, specular and texture coordinates.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <d3d.h>

namespace platform::d3d {

struct VertexLayout {
    DWORD stride = 0;
    int diffuse = -1; // byte offsets; -1 when absent
    int specular = -1;
    int texture = -1;
};

// False for formats the device cannot draw (untransformed positions,
// normals, unknown bits).
bool LayoutOf(DWORD fvf, VertexLayout *layout);

// Vertex `index` of the array as the rasterizer takes it; a missing diffuse
// is opaque white, a missing specular black.
raster::Vertex FetchVertex(const uint8_t *vertices, const VertexLayout &layout, DWORD index);

} // namespace platform::d3d
