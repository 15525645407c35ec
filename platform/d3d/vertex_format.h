// Flexible vertex formats the device draws: transformed vertices (XYZRHW)
// with optional diffuse, specular and texture coordinates.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <d3d.h>

#include <cstring>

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

// Whether the layout is D3DTLVERTEX's, the format drawn most, whose
// vertices are the rasterizer's as they stand.
inline bool IsRasterVertexLayout(const VertexLayout &layout) {
    static_assert(sizeof(raster::Vertex) == sizeof(D3DTLVERTEX));
    return layout.stride == sizeof(D3DTLVERTEX) && layout.diffuse == 16 && layout.specular == 20 &&
           layout.texture == 24;
}

// Vertex `index` of the array as the rasterizer takes it; a missing diffuse
// is opaque white, a missing specular black. Inline: it runs for every
// corner of every triangle.
inline raster::Vertex FetchVertex(const uint8_t *vertices, const VertexLayout &layout,
                                  DWORD index) {
    const uint8_t *at = vertices + static_cast<size_t>(index) * layout.stride;
    raster::Vertex v{0, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0};
    std::memcpy(&v.x, at, 4 * sizeof(float));
    if (layout.diffuse >= 0)
        std::memcpy(&v.diffuse, at + layout.diffuse, sizeof(DWORD));
    if (layout.specular >= 0)
        std::memcpy(&v.specular, at + layout.specular, sizeof(DWORD));
    if (layout.texture >= 0)
        std::memcpy(&v.tu, at + layout.texture, 2 * sizeof(float));
    return v;
}

} // namespace platform::d3d
