#include "platform/d3d/primitives.h"

namespace platform::d3d {

bool DrawsPrimitive(D3DPRIMITIVETYPE type) {
    return type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
}

DWORD TriangleCount(D3DPRIMITIVETYPE type, DWORD count) {
    if (type == D3DPT_TRIANGLELIST)
        return count / 3;
    return count >= 3 ? count - 2 : 0;
}

void TriangleCorners(D3DPRIMITIVETYPE type, DWORD i, DWORD corners[3], DWORD *flat) {
    switch (type) {
    case D3DPT_TRIANGLESTRIP:
        corners[0] = i;
        corners[1] = (i & 1) ? i + 2 : i + 1;
        corners[2] = (i & 1) ? i + 1 : i + 2;
        *flat = i;
        return;
    case D3DPT_TRIANGLEFAN:
        corners[0] = 0;
        corners[1] = i + 1;
        corners[2] = i + 2;
        *flat = i + 1;
        return;
    default:
        corners[0] = 3 * i;
        corners[1] = 3 * i + 1;
        corners[2] = 3 * i + 2;
        *flat = 3 * i;
        return;
    }
}

} // namespace platform::d3d
