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

// A ripple's phase at a vertex is 30 d / s - 0.004 t s: the first part depends
// only on where the vertex lies, so its sine and cosine are kept per vertex and
// bobling table entry, and each frame needs only the angle-difference identity
// sin(a - p) = sin a cos p - cos a sin p. An entry's values are rebuilt whenever
// its place or scale is not the one they were made for.
struct RippleShape {
    double sine, cosine;
};
struct RippleKey {
    float x, z, scale;
    int built;
};
static RippleShape s_rippleShapes[BOBLING_TABLE_SIZE][WATER_VERTEX_COUNT];
static RippleKey s_rippleKeys[BOBLING_TABLE_SIZE];

static void BuildRippleShape(int j) {
    const BoblingInstance &bobling = g_boblings[j];
    // The grid's x and z never change after WaterInit, so they are read back.
    for (int k = 0; k < WATER_VERTEX_COUNT; k++) {
        double dx = (double)g_waterPositions[k].x - bobling.x;
        double dz = (double)g_waterPositions[k].z - bobling.z;
        double distance = sqrt(dx * dx + dz * dz);
        double angle = WATER_WAVE_NUMBER * distance / bobling.scale;
        s_rippleShapes[j][k].sine = sin(angle);
        s_rippleShapes[j][k].cosine = cos(angle);
    }
    s_rippleKeys[j].x = bobling.x;
    s_rippleKeys[j].z = bobling.z;
    s_rippleKeys[j].scale = bobling.scale;
    s_rippleKeys[j].built = 1;
}

void WaterUpdate(void) {
    // Per bobling in use: its size and the sine and cosine of its phase now.
    struct Ripple {
        double scale, sinPhase, cosPhase;
    } ripples[BOBLING_TABLE_SIZE];

    int count = g_scene.boblingCount;
    if (count < 0)
        count = 0;
    if (count > BOBLING_TABLE_SIZE)
        count = BOBLING_TABLE_SIZE;
    double t = g_scene.sceneTime;
    for (int j = 0; j < count; j++) {
        const BoblingInstance &bobling = g_boblings[j];
        const RippleKey &key = s_rippleKeys[j];
        if (!key.built || key.x != bobling.x || key.z != bobling.z || key.scale != bobling.scale)
            BuildRippleShape(j);
        double phase = WATER_TIME_FACTOR * t * bobling.scale;
        ripples[j].scale = bobling.scale;
        ripples[j].sinPhase = sin(phase);
        ripples[j].cosPhase = cos(phase);
    }

    for (int k = WATER_VERTEX_COUNT - 1; k >= 0; k--) {
        double h = 0.0;
        for (int j = count - 1; j >= 0; j--) {
            const RippleShape &shape = s_rippleShapes[j][k];
            const Ripple &r = ripples[j];
            h += r.scale * (shape.sine * r.cosPhase - shape.cosine * r.sinPhase);
        }
        g_waterPositions[k].y = (float)(WATER_HEIGHT_FACTOR * h);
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
