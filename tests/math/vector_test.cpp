/*
 * Checks vector normalising and the cross product, including a zero vector and a result written
 * over an operand.
 */
#include "math/vector.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorTest, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    Vector3 v = {3, 0, -4};
    VectorNormalize(&v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);

    Vector3 zero = {0, 0, 0};
    VectorNormalize(&zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

TEST(VectorTest, CrossIntoAnOperandMatchesCrossIntoAThirdVector) {
    const Vector3 u = {1, 2, 3}, v = {-2, 0.5f, 4};
    Vector3 expected;
    VectorCross(&expected, &u, &v);
    EXPECT_FLOAT_EQ(expected.x, 2 * 4 - 3 * 0.5f);
    EXPECT_FLOAT_EQ(expected.y, 3 * -2 - 1 * 4);
    EXPECT_FLOAT_EQ(expected.z, 1 * 0.5f - 2 * -2);

    // A cross product that stored x before computing y and z would read its own result here and
    // fail the exact comparison.
    Vector3 intoU = u, intoV = v;
    VectorCross(&intoU, &intoU, &v);
    VectorCross(&intoV, &u, &intoV);
    for (const Vector3 &r : {intoU, intoV}) {
        EXPECT_EQ(r.x, expected.x);
        EXPECT_EQ(r.y, expected.y);
        EXPECT_EQ(r.z, expected.z);
    }
    // Perpendicular to u: 6.5 - 20 + 13.5 = 0.
    EXPECT_FLOAT_EQ(VectorDot(&expected, &u), 0.0f);
}

} // namespace
