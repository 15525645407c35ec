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
// whose colours flat shading takes.
void TriangleCorners(D3DPRIMITIVETYPE type, DWORD i, DWORD corners[3], DWORD *flat);

} // namespace platform::d3d
