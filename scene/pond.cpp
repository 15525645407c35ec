#include "scene/pond.h"

// Grey with alpha 0: it modulates the quad's texture.
#define POND_DIFFUSE 0x00646464

const Vector3 g_floorPositions[POND_QUAD_VERTICES] = {
    {0.5f, -0.05f, -0.375f},
    {-0.5f, -0.05f, -0.375f},
    {0.5f, -0.05f, 0.375f},
    {-0.5f, -0.05f, 0.375f},
};

const Vector3 g_wallPositions[POND_QUAD_VERTICES] = {
    {0.5f, -0.05f, 0.375f},
    {-0.5f, -0.05f, 0.375f},
    {0.5f, 0.45f, 0.375f},
    {-0.5f, 0.45f, 0.375f},
};

// sx, sy, sz, rhw are written every frame by the vertex stage.
D3DTLVERTEX g_floorVertices[POND_QUAD_VERTICES] = {
    {0.0f, 0.0f, 0.0f, 0.0f, POND_DIFFUSE, 0, 1.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, POND_DIFFUSE, 0, 0.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, POND_DIFFUSE, 0, 1.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, POND_DIFFUSE, 0, 0.0f, 0.0f},
};

D3DTLVERTEX g_wallVertices[POND_QUAD_VERTICES] = {
    {0.0f, 0.0f, 0.0f, 0.0f, POND_DIFFUSE, 0, 1.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, POND_DIFFUSE, 0, 0.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, POND_DIFFUSE, 0, 1.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, POND_DIFFUSE, 0, 0.0f, 0.0f},
};
