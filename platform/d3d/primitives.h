// Primitive assembly: the triangles of a list, strip or fan.
#pragma once

#include <d3d.h>

namespace platform::d3d {

// True for the primitive types the device draws (triangle lists, strips and
// fans).
bool DrawsPrimitive(D3DPRIMITIVETYPE type);

// The number of triangles `count` vertices make.
DWORD TriangleCount(D3DPRIMITIVETYPE type, DWORD count);

// The positions (in the primitive's vertex sequence) of triangle i's corners,
// with strips' odd triangles turned to keep one winding, and of the vertex
// whose colours flat shading takes. Inline: it runs for every triangle.
inline void TriangleCorners(D3DPRIMITIVETYPE type, DWORD i, DWORD corners[3], DWORD *flat) {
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
