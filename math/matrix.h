// 4x4 single-precision matrices for row vectors, laid out like D3DMATRIX:
// m[r][c] is float number 4r + c, the translation lives in row 3, and a x b
// applies a first.
#pragma once

#include "math/vector.h"

struct Matrix {
    float m[4][4];
};

// m = identity.
void MatrixIdentity(Matrix *m);
// result = a x b; result may be a or b.
void MatrixMultiply(Matrix *result, const Matrix *a, const Matrix *b);
// Adds (x, y, z) to the translation row.
void MatrixTranslate(Matrix *m, float x, float y, float z);
// Multiplies the three diagonal elements m[0][0], m[1][1], m[2][2] by s.
void MatrixScale(Matrix *m, float s);
// m = m x Rx(ax) x Ry(ay) x Rz(az).
void MatrixRotate(Matrix *m, float ax, float ay, float az);
// Affine inverse in place; a singular m is logged and left unchanged.
void MatrixInverse(Matrix *m);
// Left-handed view matrix of a camera at eye looking at at; up NULL means +y.
void MatrixLookAt(Matrix *result, const Vector3 *eye, const Vector3 *at, const Vector3 *up,
                  float roll);
