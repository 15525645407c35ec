/*
 * Filters primitive types and counts whole triangles only.
 */
#include "platform/d3d/primitives.h"

namespace platform::d3d {

bool DrawsPrimitive(D3DPRIMITIVETYPE type) {
    return type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
}

DWORD TriangleCount(D3DPRIMITIVETYPE type, DWORD count) {
    if (type == D3DPT_TRIANGLELIST)
        return count / 3;
    // Checked first because count is unsigned: 1 - 2 would wrap to a huge number.
    return count >= 3 ? count - 2 : 0;
}

} // namespace platform::d3d
