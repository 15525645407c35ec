// The two textured quads of the pond, each drawn as one four-vertex strip.
// Only the screen fields of the vertices change at run time.
#pragma once

#include "math/vector.h"

#include <d3d.h>

#define POND_QUAD_VERTICES 4

// Rock floor, 0.05 below the still water.
extern const Vector3 g_floorPositions[POND_QUAD_VERTICES];
extern D3DTLVERTEX g_floorVertices[POND_QUAD_VERTICES];
// Back wall, standing on the floor's far edge.
extern const Vector3 g_wallPositions[POND_QUAD_VERTICES];
extern D3DTLVERTEX g_wallVertices[POND_QUAD_VERTICES];
