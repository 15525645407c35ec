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

    // (Z - zj)^2 of each bobling and column is the same in every row.
    double columnTerms[BOBLING_TABLE_SIZE][WATER_GRID_SIDE];
    for (int j = 0; j < count; j++) {
        for (int i = 0; i < WATER_GRID_SIDE; i++) {
            double dz = (i * WATER_SPACING - 0.5) - g_boblings[j].z;
            columnTerms[j][i] = dz * dz;
        }
    }

    // A row at a time, bobling by bobling: each vertex still sums its ripples from
    // the last bobling in use down to the first, the order of the floating-point
    // sum that defines the surface, while the sines of a row are independent calls.
    for (int b = 0; b < WATER_GRID_SIDE; b++) {
        double x = b * WATER_SPACING - 0.5;
        double heights[WATER_GRID_SIDE];
        for (int i = 0; i < WATER_GRID_SIDE; i++)
            heights[i] = 0.0;
        for (int j = count - 1; j >= 0; j--) {
            const BoblingInstance &bobling = g_boblings[j];
            double scale = bobling.scale;
            double phase = WATER_TIME_FACTOR * t * scale;
            double dx = x - bobling.x;
            double rowTerm = dx * dx;
            double angles[WATER_GRID_SIDE];
            for (int i = 0; i < WATER_GRID_SIDE; i++)
                angles[i] = sqrt(rowTerm + columnTerms[j][i]);
            for (int i = 0; i < WATER_GRID_SIDE; i++)
                angles[i] = WATER_WAVE_NUMBER * angles[i] / scale - phase;
            for (int i = 0; i < WATER_GRID_SIDE; i++)
                heights[i] += scale * sin(angles[i]);
        }
        for (int i = 0; i < WATER_GRID_SIDE; i++)
            g_waterPositions[WATER_GRID_SIDE * b + i].y = (float)(WATER_HEIGHT_FACTOR * heights[i]);
    }

    WaterComputeNormals();
}

void TriangleNormal(const Vector3 *a, const Vector3 *b, const Vector3 *c, Vector3 *result) {
    Vector3 u = {a->x - b->x, a->y - b->y, a->z - b->z};
    Vector3 v = {a->x - c->x, a->y - c->y, a->z - c->z};
    Vector3 cross;
    VectorCross(&cross, &u, &v);
    // The face's length and direction come from the cross product as floats. GCC 12
    // at -O2 and above folds away a packed double -> float -> double round trip, so
    // without the volatile the rounding would be skipped in the optimised builds.
    volatile float n[3] = {cross.x, cross.y, cross.z};
    double x = n[0], y = n[1], z = n[2];
    double length = sqrt(x * x + y * y + z * z);
    if (length < WATER_LEAST_FACE_LENGTH)
        length = WATER_LEAST_FACE_LENGTH;
    result->x = (float)(x / length);
    result->y = (float)(y / length);
    result->z = (float)(z / length);
}

// The faces of one strip, even triangles (k = 2c) and odd ones (k = 2c + 1) apart,
// face c in slot c + 1 with a zero face in slot 0 and slot 50 on either side.
struct StripFaces {
    float x[2][WATER_GRID_SIDE + 1];
    float y[2][WATER_GRID_SIDE + 1];
    float z[2][WATER_GRID_SIDE + 1];
};

#define EVEN_FACES 0
#define ODD_FACES 1

static void ClearStripFaces(StripFaces *faces) {
    memset(faces, 0, sizeof(*faces));
}

// Strip b's unit face normals. Even triangle c is (b+1, c), (b, c), (b+1, c+1); the
// odd one after it, its first two corners swapped, is (b+1, c+1), (b, c), (b, c+1).
static void ComputeStripFaces(int b, StripFaces *faces) {
    const Vector3 *lower = &g_waterPositions[WATER_GRID_SIDE * b];
    const Vector3 *upper = lower + WATER_GRID_SIDE;
    for (int parity = EVEN_FACES; parity <= ODD_FACES; parity++) {
        faces->x[parity][0] = faces->x[parity][WATER_GRID_SIDE] = 0.0f;
        faces->y[parity][0] = faces->y[parity][WATER_GRID_SIDE] = 0.0f;
        faces->z[parity][0] = faces->z[parity][WATER_GRID_SIDE] = 0.0f;
    }
    for (int c = 0; c < WATER_GRID_SIDE - 1; c++) {
        Vector3 n;
        TriangleNormal(&upper[c], &lower[c], &upper[c + 1], &n);
        faces->x[EVEN_FACES][c + 1] = n.x;
        faces->y[EVEN_FACES][c + 1] = n.y;
        faces->z[EVEN_FACES][c + 1] = n.z;
        TriangleNormal(&upper[c + 1], &lower[c], &lower[c + 1], &n);
        faces->x[ODD_FACES][c + 1] = n.x;
        faces->y[ODD_FACES][c + 1] = n.y;
        faces->z[ODD_FACES][c + 1] = n.z;
    }
}

// Vertex (r, c) is entry 2c of strip r-1, touched by its triangles 2c-2, 2c-1 and 2c,
// then entry 2c+1 of strip r, touched by triangles 2c-1, 2c and 2c+1. Its normal
// sums those faces in that order, which is the order a walk over the strips adds
// them in; a missing face at the edge of the grid adds a zero, which leaves the sum
// as it is because a sum that starts at +0 never becomes -0.
static float SumFaces(const float (*before)[WATER_GRID_SIDE + 1],
                      const float (*after)[WATER_GRID_SIDE + 1], int c) {
    float sum = 0.0f;
    sum += before[EVEN_FACES][c];
    sum += before[ODD_FACES][c];
    sum += before[EVEN_FACES][c + 1];
    sum += after[ODD_FACES][c];
    sum += after[EVEN_FACES][c + 1];
    sum += after[ODD_FACES][c + 1];
    return sum;
}

void WaterComputeNormals(void) {
    // The strips below and above the row: two strips' faces at a time.
    StripFaces faces[2];
    ClearStripFaces(&faces[0]);
    ComputeStripFaces(0, &faces[1]);
    for (int r = 0; r < WATER_GRID_SIDE; r++) {
        const StripFaces *before = &faces[r & 1];
        const StripFaces *after = &faces[(r + 1) & 1];
        float x[WATER_GRID_SIDE], y[WATER_GRID_SIDE], z[WATER_GRID_SIDE];
        double length[WATER_GRID_SIDE];
        for (int c = 0; c < WATER_GRID_SIDE; c++) {
            x[c] = SumFaces(before->x, after->x, c);
            y[c] = SumFaces(before->y, after->y, c);
            z[c] = SumFaces(before->z, after->z, c);
        }
        for (int c = 0; c < WATER_GRID_SIDE; c++)
            length[c] = sqrt((double)x[c] * x[c] + (double)y[c] * y[c] + (double)z[c] * z[c]);
        // A zero normal is divided by 0 + 1 and stays zero; an addition instead of a
        // branch lets the divisions go two at a time.
        Vector3 *normals = &g_waterNormals[WATER_GRID_SIDE * r];
        for (int c = 0; c < WATER_GRID_SIDE; c++) {
            double divisor = length[c] + (double)(length[c] == 0.0);
            normals[c].x = (float)(x[c] / divisor);
            normals[c].y = (float)(y[c] / divisor);
            normals[c].z = (float)(z[c] / divisor);
        }
        // The strip below the next row is the one above this row; the one above
        // the next row replaces the strip below this one.
        StripFaces *next = &faces[r & 1];
        if (r + 1 < WATER_STRIP_COUNT)
            ComputeStripFaces(r + 1, next);
        else
            ClearStripFaces(next);
    }
}
