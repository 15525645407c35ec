/*
 * Builds, combines and inverts affine transforms without keeping state between calls. Translation,
 * scaling and rotation modify the matrix they are given, so it must hold a valid transform, such
 * as the identity, beforehand. Rotation and the camera's roll go through MatrixMultiply and pass
 * the same matrix as operand and result, relying on its temporary. Elements are rounded to float
 * after each step, so long chains of in-place calls gather error.
 */
#include "math/matrix.h"

#include <windows.h>

#include <math.h>
#include <string.h>

// Products are accumulated in double; only the stored elements are floats.

void MatrixIdentity(Matrix *m) {
    memset(m, 0, sizeof(*m));
    m->m[0][0] = m->m[1][1] = m->m[2][2] = m->m[3][3] = 1.0f;
}

void MatrixMultiply(Matrix *result, const Matrix *a, const Matrix *b) {
    // Formed in a temporary so that result may be a or b.
    Matrix product;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++)
                sum += (double)a->m[i][k] * b->m[k][j];
            product.m[i][j] = (float)sum;
        }
    }
    *result = product;
}

// Equals multiplying by a translation on the right as long as column 3 is 0, 0, 0, 1.
void MatrixTranslate(Matrix *m, float x, float y, float z) {
    m->m[3][0] += x;
    m->m[3][1] += y;
    m->m[3][2] += z;
}

// This is a uniform scale only while the off-diagonal elements are zero, so it belongs before any
// rotation. The translation row is not scaled.
void MatrixScale(Matrix *m, float s) {
    m->m[0][0] *= s;
    m->m[1][1] *= s;
    m->m[2][2] *= s;
}

// Each rotation is applied after what m already does, so the translation turns too: with az a
// quarter turn, a translation of (5, 0, 0) becomes (0, 5, 0).
void MatrixRotate(Matrix *m, float ax, float ay, float az) {
    // All three products are made, also for zero angles.
    Matrix r;
    float c = (float)cos(ax), s = (float)sin(ax);
    MatrixIdentity(&r);
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    MatrixMultiply(m, m, &r);

    c = (float)cos(ay);
    s = (float)sin(ay);
    MatrixIdentity(&r);
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    MatrixMultiply(m, m, &r);

    c = (float)cos(az);
    s = (float)sin(az);
    MatrixIdentity(&r);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    MatrixMultiply(m, m, &r);
}

// Inverts the upper 3x3 block by cofactors and derives the translation from it. Column 3 is never
// read and is taken to be 0, 0, 0, 1.
void MatrixInverse(Matrix *m) {
    const float(*a)[4] = m->m;

    // The determinant's six terms are summed by sign, so that a determinant that
    // is tiny next to its terms (cancellation) can be told from a genuine one.
    double terms[6] = {
        (double)a[0][0] * a[1][1] * a[2][2],  (double)a[0][1] * a[1][2] * a[2][0],
        (double)a[0][2] * a[1][0] * a[2][1],  -(double)a[0][2] * a[1][1] * a[2][0],
        -(double)a[0][1] * a[1][0] * a[2][2], -(double)a[0][0] * a[1][2] * a[2][1],
    };
    double positive = 0.0, negative = 0.0;
    for (double term : terms) {
        if (term >= 0.0)
            positive += term;
        else
            negative += term;
    }
    double det = positive + negative;
    // The divisor is the sum of the terms' magnitudes, which makes the test independent of scale:
    // a uniform scale of 0.001 has a determinant near 1e-9 but a ratio of 1, and is inverted.
    // Testing for zero first avoids 0 / 0 when all terms vanish.
    if (det == 0.0 || fabs(det / (positive - negative)) < 1e-15) {
        OutputDebugStringA("Matrix has no inverse : singular matrix\n");
        return;
    }

    double k = 1.0 / det;
    Matrix q;
    q.m[0][0] = (float)(k * ((double)a[1][1] * a[2][2] - (double)a[1][2] * a[2][1]));
    q.m[0][1] = (float)(-k * ((double)a[0][1] * a[2][2] - (double)a[0][2] * a[2][1]));
    q.m[0][2] = (float)(k * ((double)a[0][1] * a[1][2] - (double)a[0][2] * a[1][1]));
    q.m[1][0] = (float)(-k * ((double)a[1][0] * a[2][2] - (double)a[1][2] * a[2][0]));
    q.m[1][1] = (float)(k * ((double)a[0][0] * a[2][2] - (double)a[0][2] * a[2][0]));
    q.m[1][2] = (float)(-k * ((double)a[0][0] * a[1][2] - (double)a[0][2] * a[1][0]));
    q.m[2][0] = (float)(k * ((double)a[1][0] * a[2][1] - (double)a[1][1] * a[2][0]));
    q.m[2][1] = (float)(-k * ((double)a[0][0] * a[2][1] - (double)a[0][1] * a[2][0]));
    q.m[2][2] = (float)(k * ((double)a[0][0] * a[1][1] - (double)a[0][1] * a[1][0]));
    // The new translation is the old one, negated and taken through the inverted block: scale 2
    // with x translation 6 gives 0.5 and -3.
    for (int c = 0; c < 3; c++) {
        q.m[3][c] = (float)-((double)a[3][0] * q.m[0][c] + (double)a[3][1] * q.m[1][c] +
                             (double)a[3][2] * q.m[2][c]);
    }
    q.m[0][3] = q.m[1][3] = q.m[2][3] = 0.0f;
    q.m[3][3] = 1.0f;
    *m = q;
}

void MatrixLookAt(Matrix *result, const Vector3 *eye, const Vector3 *at, const Vector3 *up,
                  float roll) {
    static const Vector3 defaultUp = {0.0f, 1.0f, 0.0f};
    if (!up)
        up = &defaultUp;

    MatrixIdentity(result);
    Vector3 d = {at->x - eye->x, at->y - eye->y, at->z - eye->z};
    VectorNormalize(&d);

    Vector3 r, u;
    VectorCross(&r, up, &d);
    if (r.x == 0.0f && r.y == 0.0f && r.z == 0.0f)
        r.z = 1.0f; // up along the viewing direction: any sideways axis will do
    // r is not yet of unit length here, which only affects u's length, and both are normalised
    // next.
    VectorCross(&u, &d, &r);
    VectorNormalize(&r);
    VectorNormalize(&u);

    // The axes go into columns, so that a row vector times the matrix yields its dot product with
    // each axis.
    result->m[0][0] = r.x;
    result->m[1][0] = r.y;
    result->m[2][0] = r.z;
    result->m[0][1] = u.x;
    result->m[1][1] = u.y;
    result->m[2][1] = u.z;
    result->m[0][2] = d.x;
    result->m[1][2] = d.y;
    result->m[2][2] = d.z;
    // Moves the eye to the origin: from (0, 0, -5) looking along +z, the world origin gets depth
    // 5.
    result->m[3][0] = -VectorDot(&r, eye);
    result->m[3][1] = -VectorDot(&u, eye);
    result->m[3][2] = -VectorDot(&d, eye);

    // Rolling the camera one way turns the scene the other way, hence the negated angle, applied
    // after the view.
    if (roll != 0.0f) {
        Matrix rotation;
        MatrixIdentity(&rotation);
        MatrixRotate(&rotation, 0.0f, 0.0f, -roll);
        MatrixMultiply(result, result, &rotation);
    }
}
