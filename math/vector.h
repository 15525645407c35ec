// Three-component single-precision vectors. Products are formed in double and
// stored as floats.
#pragma once

struct Vector3 {
    float x, y, z;
};

// u . v. Inline: the vertex and water loops call it per vertex.
inline float VectorDot(const Vector3 *u, const Vector3 *v) {
    return (float)((double)u->x * v->x + (double)u->y * v->y + (double)u->z * v->z);
}

// result = u x v; result may be u or v. Inline like VectorDot.
inline void VectorCross(Vector3 *result, const Vector3 *u, const Vector3 *v) {
    // Temporaries first, so that result may alias an operand.
    double x = (double)u->y * v->z - (double)u->z * v->y;
    double y = (double)u->z * v->x - (double)u->x * v->z;
    double z = (double)u->x * v->y - (double)u->y * v->x;
    result->x = (float)x;
    result->y = (float)y;
    result->z = (float)z;
}

// Scales v to unit length; the zero vector stays zero.
void VectorNormalize(Vector3 *v);
