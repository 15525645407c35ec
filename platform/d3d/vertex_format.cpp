/*
 * Turns a vertex format code into byte offsets by adding up the fields in their fixed order.
 */
#include "platform/d3d/vertex_format.h"

#include <cstring>

namespace platform::d3d {

bool LayoutOf(DWORD fvf, VertexLayout *layout) {
    constexpr DWORD kKnown =
        D3DFVF_POSITION_MASK | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW || (fvf & ~kKnown) != 0)
        return false;
    // Bits giving other coordinate sizes were refused above, so each set is two floats.
    const DWORD textureSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (textureSets > 8)
        return false;
    VertexLayout out;
    // With both colours and one texture set the offsets run 16, 20, 24 and the stride is 32.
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

} // namespace platform::d3d
