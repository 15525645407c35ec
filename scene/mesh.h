// The static triangle-strip model record.
#pragma once

#include "math/vector.h"

#include <stdint.h>

// Strip s starts at the sum of (stripLengths[t] + 2) over the strips t before it;
// its triangle k is indices k, k+1, k+2 with the first two swapped for odd k (the
// Direct3D strip order). faces holds the same triangles as a plain list.
struct Mesh {
    uint32_t vertexCount;
    uint32_t faceCount;
    uint32_t stripCount;
    uint32_t reserved0; // not read by the scene
    uint32_t reserved1; // not read by the scene
    Vector3 centre;     // mean of the positions; not read by the scene
    const Vector3 *positions;
    const float (*uvs)[2]; // (u, v) per vertex, or NULL
    const Vector3 *normals;
    const void *reserved2[3]; // not read by the scene
    const uint16_t (*faces)[3];
    const uint16_t *strips;
    const uint16_t *stripLengths; // triangles per strip; the strip has 2 more indices
    uint32_t reserved3;           // not read by the scene
};
