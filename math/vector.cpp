/*
 * Scales a vector to unit length in place, using double so that squaring extreme floats neither
 * overflows nor vanishes.
 */
#include "math/vector.h"

#include <math.h>

void VectorNormalize(Vector3 *v) {
    double lengthSquared = (double)v->x * v->x + (double)v->y * v->y + (double)v->z * v->z;
    if (lengthSquared == 0.0)
        return;
    double inverseLength = 1.0 / sqrt(lengthSquared);
    v->x = (float)(v->x * inverseLength);
    v->y = (float)(v->y * inverseLength);
    v->z = (float)(v->z * inverseLength);
}
