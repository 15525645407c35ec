#include "scene/vertex_stage.h"

#include <math.h>

void TransformVertices(const Matrix *model, int count, const Vector3 *positions, D3DTLVERTEX *out,
                       int width, int height, const Vector3 *eye, const Vector3 *at, float roll,
                       float nearZ, float farZ, float fovX, float fovY) {
    Matrix view, modelView, projection, mvp;
    MatrixLookAt(&view, eye, at, NULL, roll);
    MatrixMultiply(&modelView, model, &view);

    float f = fovY != 0.0f ? fovY : fovX * (float)height / (float)width;

    // The left-handed perspective matrix divided through by near, so that w is the
    // view-space z in units of the near distance.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            projection.m[r][c] = 0.0f;
    projection.m[0][0] = (float)(1.0 / (nearZ * tan(fovX / 2.0)));
    projection.m[1][1] = (float)(1.0 / (nearZ * tan(f / 2.0)));
    projection.m[2][2] = (float)(farZ / ((double)nearZ * (farZ - nearZ)));
    projection.m[2][3] = (float)(1.0 / nearZ);
    projection.m[3][2] = (float)(-farZ / ((double)farZ - nearZ));
    MatrixMultiply(&mvp, &modelView, &projection);

    const float(*m)[4] = mvp.m;
    double halfWidth = width / 2;
    double halfHeight = height / 2;
    double depthScale = farZ / ((double)farZ - nearZ);
    for (int v = 0; v < count; v++) {
        double x = positions[v].x, y = positions[v].y, z = positions[v].z;
        double sx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        double sy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        double w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
        double rhw = 1.0 / w;
        out[v].sx = (float)((sx * rhw + 1.0) * halfWidth);
        out[v].sy = (float)(halfHeight - halfHeight * sy * rhw); // y grows downward
        out[v].sz = (float)(depthScale * (1.0 - rhw));
        out[v].rhw = (float)rhw;
    }
}

// Vertices are lit in blocks: the square roots and divisions of a block's eye and
// half vectors then run side by side instead of as one dependent chain per vertex.
#define LIGHT_BLOCK 64

// scale[v] = 1 / sqrt(lengthSquared[v]), or 1 for a zero vector, which then stays
// zero: multiplying by the scale normalises the vector. A zero length becomes 1 by
// an addition rather than a branch, so that the divisions are done two at a time.
static inline void InverseLengths(int count, const double *lengthSquared, double *scale) {
    for (int v = 0; v < count; v++)
        scale[v] = sqrt(lengthSquared[v]);
    for (int v = 0; v < count; v++)
        scale[v] = 1.0 / (scale[v] + (double)(lengthSquared[v] == 0.0));
}

// s^exponent by repeated squaring: the scene's specular powers are small whole
// numbers, and this is several times cheaper than pow.
static inline double WholePower(double s, int exponent) {
    double result = 1.0;
    for (; exponent > 0; exponent >>= 1) {
        if (exponent & 1)
            result *= s;
        s *= s;
    }
    return result;
}

void LightVertices(const Matrix *model, int count, const Vector3 *normals, const Vector3 *positions,
                   D3DTLVERTEX *out, const Vector3 *lightDir, const Vector3 *eye,
                   D3DCOLOR diffuseColour, D3DCOLOR specularColour, float power) {
    // Lighting happens in model space: the light and the eye are brought there by
    // the inverse's 3x3 block. A singular model is logged and used as it is.
    Matrix inverse = *model;
    MatrixInverse(&inverse);
    const float(*inv)[4] = inverse.m;

    Vector3 light; // from the surface toward the light
    light.x = -(lightDir->x * inv[0][0] + lightDir->y * inv[1][0] + lightDir->z * inv[2][0]);
    light.y = -(lightDir->x * inv[0][1] + lightDir->y * inv[1][1] + lightDir->z * inv[2][1]);
    light.z = -(lightDir->x * inv[0][2] + lightDir->y * inv[1][2] + lightDir->z * inv[2][2]);
    VectorNormalize(&light);
    Vector3 modelEye;
    modelEye.x = eye->x * inv[0][0] + eye->y * inv[1][0] + eye->z * inv[2][0];
    modelEye.y = eye->x * inv[0][1] + eye->y * inv[1][1] + eye->z * inv[2][1];
    modelEye.z = eye->x * inv[0][2] + eye->y * inv[1][2] + eye->z * inv[2][2];

    const DWORD alpha = diffuseColour & 0xFF000000u;
    const double rd = (diffuseColour >> 16) & 0xFF, gd = (diffuseColour >> 8) & 0xFF,
                 bd = diffuseColour & 0xFF;
    const double rs = (specularColour >> 16) & 0xFF, gs = (specularColour >> 8) & 0xFF,
                 bs = specularColour & 0xFF;
    const double l[3] = {light.x, light.y, light.z};
    const bool wholePower = power >= 0.0f && power <= 64.0f && power == (float)(int)power;

    for (int first = 0; first < count; first += LIGHT_BLOCK) {
        const int blockCount = count - first < LIGHT_BLOCK ? count - first : LIGHT_BLOCK;
        const Vector3 *blockNormals = normals + first;
        const Vector3 *blockPositions = positions + first;
        D3DTLVERTEX *blockOut = out + first;

        // V = unit(E - P), toward the eye; then H = unit(V + L), the half vector.
        double hx[LIGHT_BLOCK], hy[LIGHT_BLOCK], hz[LIGHT_BLOCK];
        double lengthSquared[LIGHT_BLOCK], scale[LIGHT_BLOCK];
        for (int v = 0; v < blockCount; v++) {
            const Vector3 &p = blockPositions[v];
            hx[v] = (double)modelEye.x - p.x;
            hy[v] = (double)modelEye.y - p.y;
            hz[v] = (double)modelEye.z - p.z;
            lengthSquared[v] = hx[v] * hx[v] + hy[v] * hy[v] + hz[v] * hz[v];
        }
        InverseLengths(blockCount, lengthSquared, scale);
        for (int v = 0; v < blockCount; v++) {
            hx[v] = hx[v] * scale[v] + l[0];
            hy[v] = hy[v] * scale[v] + l[1];
            hz[v] = hz[v] * scale[v] + l[2];
            lengthSquared[v] = hx[v] * hx[v] + hy[v] * hy[v] + hz[v] * hz[v];
        }
        InverseLengths(blockCount, lengthSquared, scale);

        for (int v = 0; v < blockCount; v++) {
            const Vector3 &n = blockNormals[v];
            double d = n.x * l[0] + n.y * l[1] + n.z * l[2];
            DWORD diffuse = alpha; // no ambient term: black where the light does not reach
            if (d > 0.0) {
                diffuse |= (DWORD)(d * rd) << 16 | (DWORD)(d * gd) << 8 | (DWORD)(d * bd);
            }
            blockOut[v].color = diffuse;

            double s =
                n.x * (hx[v] * scale[v]) + n.y * (hy[v] * scale[v]) + n.z * (hz[v] * scale[v]);
            DWORD specular = blockOut[v].specular & 0xFF000000u; // the fog byte is the vertex's own
            if (s > 0.0) {
                double k = wholePower ? WholePower(s, (int)power) : pow(s, (double)power);
                specular |= (DWORD)(k * rs) << 16 | (DWORD)(k * gs) << 8 | (DWORD)(k * bs);
            }
            blockOut[v].specular = specular;
        }
    }
}
