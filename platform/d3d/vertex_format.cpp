#include "platform/d3d/vertex_format.h"

#include <cstring>

namespace platform::d3d {

bool LayoutOf(DWORD fvf, VertexLayout *layout) {
    constexpr DWORD kKnown =
        D3DFVF_POSITION_MASK | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW || (fvf & ~kKnown) != 0)
        return false;
    const DWORD textureSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (textureSets > 8)
        return false;
    VertexLayout out;
    DWORD offset = 4 * sizeof(float);
    if (fvf & D3DFVF_DIFFUSE) {
        out.diffuse = static_cast<int>(offset);
        offset += sizeof(DWORD);
    }
    if (fvf & D3DFVF_SPECULAR) {
        out.specular = static_cast<int>(offset);
        offset += sizeof(DWORD);
    }
    if (textureSets > 0)
        out.texture = static_cast<int>(offset);
    out.stride = offset + textureSets * 2 * sizeof(float);
    *layout = out;
    return true;
}

raster::Vertex FetchVertex(const uint8_t *vertices, const VertexLayout &layout, DWORD index) {
    const uint8_t *at = vertices + static_cast<size_t>(index) * layout.stride;
    raster::Vertex v{0, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0};
    // D3DTLVERTEX itself, the format drawn most, is the rasterizer's vertex.
    static_assert(sizeof(raster::Vertex) == sizeof(D3DTLVERTEX));
    if (layout.stride == sizeof(D3DTLVERTEX) && layout.diffuse == 16 && layout.specular == 20 &&
        layout.texture == 24) {
        std::memcpy(&v, at, sizeof(v));
        return v;
    }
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
