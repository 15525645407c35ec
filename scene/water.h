// The pond's water: a 50 x 50 grid whose heights are a sum of circular ripples,
// one centred on each bobling in use, recomputed every frame.
#pragma once

#include "math/vector.h"

#include <stdint.h>

#define WATER_GRID_SIDE 50
#define WATER_VERTEX_COUNT (WATER_GRID_SIDE * WATER_GRID_SIDE)
#define WATER_STRIP_COUNT (WATER_GRID_SIDE - 1)
#define WATER_STRIP_LENGTH (2 * WATER_GRID_SIDE) // indices per strip
#define WATER_STRIP_TRIANGLES (WATER_STRIP_LENGTH - 2)

// Vertex 50 b + i is row b (x = b/49 - 0.5), column i (z = i/49 - 0.5); y is the height.
extern Vector3 g_waterPositions[WATER_VERTEX_COUNT];
extern Vector3 g_waterNormals[WATER_VERTEX_COUNT];
// Strip b zig-zags between rows b+1 and b: 50 (b+1) + i, then 50 b + i, for each column i.
extern uint16_t g_waterStrips[WATER_STRIP_COUNT][WATER_STRIP_LENGTH];

// Builds the flat grid, its up-facing normals and the strips; once, at start.
void WaterInit(void);
// Heights from the scene time and the boblings in use, then the normals.
void WaterUpdate(void);
// Every normal = the normalised sum of the unit normals of the faces around it.
void WaterComputeNormals(void);
// result = unit (a - b) x (a - c); a degenerate triangle gives a vector near zero.
void TriangleNormal(const Vector3 *a, const Vector3 *b, const Vector3 *c, Vector3 *result);
