#include "scene/water.h"

#include "scene/boblings.h"
#include "scene/scene_state.h"

#include <math.h>
#include <string.h>

#define WATER_SPACING 0.020408163     // 1/49
#define WATER_WAVE_NUMBER 30.0        // per unit of distance, divided by the scale
#define WATER_TIME_FACTOR 0.004       // radians per millisecond, times the scale
#define WATER_HEIGHT_FACTOR 0.006     // height of a ripple of scale 1
#define WATER_LEAST_FACE_LENGTH 1e-10 // keeps a degenerate face from dividing by zero

Vector3 g_waterPositions[WATER_VERTEX_COUNT];
Vector3 g_waterNormals[WATER_VERTEX_COUNT];
uint16_t g_waterStrips[WATER_STRIP_COUNT][WATER_STRIP_LENGTH];

void WaterInit(void) {
    for (int b = 0; b < WATER_GRID_SIDE; b++) {
        for (int i = 0; i < WATER_GRID_SIDE; i++) {
            int k = WATER_GRID_SIDE * b + i;
            g_waterPositions[k].x = (float)(b * WATER_SPACING - 0.5);
            g_waterPositions[k].y = 0.0f;
            g_waterPositions[k].z = (float)(i * WATER_SPACING - 0.5);
            g_waterNormals[k].x = 0.0f;
            g_waterNormals[k].y = 1.0f;
            g_waterNormals[k].z = 0.0f;
        }
    }
    for (int b = 0; b < WATER_STRIP_COUNT; b++) {
        for (int i = 0; i < WATER_GRID_SIDE; i++) {
            g_waterStrips[b][2 * i] = (uint16_t)(WATER_GRID_SIDE * (b + 1) + i);
            g_waterStrips[b][2 * i + 1] = (uint16_t)(WATER_GRID_SIDE * b + i);
        }
    }
}

void WaterUpdate(void) {
    int count = g_scene.boblingCount;
    if (count < 0)
        count = 0;
    if (count > BOBLING_TABLE_SIZE)
        count = BOBLING_TABLE_SIZE;
    double t = g_scene.sceneTime;

    // Rows and columns from the last down, boblings from the last in use down:
    // the order of the floating-point sums is part of the surface's definition.
    for (int b = WATER_GRID_SIDE - 1; b >= 0; b--) {
        double x = b * WATER_SPACING - 0.5;
        for (int i = WATER_GRID_SIDE - 1; i >= 0; i--) {
            double z = i * WATER_SPACING - 0.5;
            double h = 0.0;
            for (int j = count - 1; j >= 0; j--) {
                const BoblingInstance &bobling = g_boblings[j];
                double dx = x - bobling.x;
                double dz = z - bobling.z;
                double distance = sqrt(dx * dx + dz * dz);
                h += bobling.scale * sin(WATER_WAVE_NUMBER * distance / bobling.scale -
                                         WATER_TIME_FACTOR * t * bobling.scale);
            }
            g_waterPositions[WATER_GRID_SIDE * b + i].y = (float)(WATER_HEIGHT_FACTOR * h);
        }
    }

    WaterComputeNormals();
}

void TriangleNormal(const Vector3 *a, const Vector3 *b, const Vector3 *c, Vector3 *result) {
    Vector3 u = {a->x - b->x, a->y - b->y, a->z - b->z};
    Vector3 v = {a->x - c->x, a->y - c->y, a->z - c->z};
    Vector3 n;
    VectorCross(&n, &u, &v);
    double length = sqrt((double)n.x * n.x + (double)n.y * n.y + (double)n.z * n.z);
    if (length < WATER_LEAST_FACE_LENGTH)
        length = WATER_LEAST_FACE_LENGTH;
    result->x = (float)(n.x / length);
    result->y = (float)(n.y / length);
    result->z = (float)(n.z / length);
}

void WaterComputeNormals(void) {
    memset(g_waterNormals, 0, sizeof(g_waterNormals));
    for (int b = 0; b < WATER_STRIP_COUNT; b++) {
        const uint16_t *strip = g_waterStrips[b];
        for (int k = 0; k < WATER_STRIP_TRIANGLES; k++) {
            const Vector3 *p = &g_waterPositions[strip[k]];
            const Vector3 *q = &g_waterPositions[strip[k + 1]];
            const Vector3 *r = &g_waterPositions[strip[k + 2]];
            Vector3 n;
            // Odd triangles of a strip run the other way round: swap the first two.
            if (k & 1)
                TriangleNormal(q, p, r, &n);
            else
                TriangleNormal(p, q, r, &n);
            for (int e = 0; e < 3; e++) {
                Vector3 *sum = &g_waterNormals[strip[k + e]];
                sum->x += n.x;
                sum->y += n.y;
                sum->z += n.z;
            }
        }
    }
    for (int k = 0; k < WATER_VERTEX_COUNT; k++) {
        Vector3 *n = &g_waterNormals[k];
        double length = sqrt((double)n->x * n->x + (double)n->y * n->y + (double)n->z * n->z);
        if (length != 0.0) {
            n->x = (float)(n->x / length);
            n->y = (float)(n->y / length);
            n->z = (float)(n->z / length);
        }
    }
}
