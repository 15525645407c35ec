/*
 * Checks the matrix functions of math/matrix.h against results worked out by hand. Small helpers
 * return matrices by value, and TransformPoint carries points through them, so many tests judge a
 * matrix by where it sends a point. Points are row vectors and translation sits in row 3; the
 * expected rows below depend on that layout. The tests share no matrix, only the captured debug
 * output, which the fixture resets before each test because the inverse tests compare it whole.
 */
#include "math/matrix.h"

#include "platform/testing/test_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

const float kPi = 3.14159265f;
const char kSingularLine[] = "Matrix has no inverse : singular matrix\n";

// Fills the matrix in memory order, so the fifth value lands in m[1][0]. The list must hold
// sixteen values, because its length, not the matrix's size, bounds the copy.
Matrix FromRows(std::initializer_list<float> values) {
    Matrix m;
    std::copy(values.begin(), values.end(), &m.m[0][0]);
    return m;
}

// Multiplies (x, y, z, 1) as a row vector by the matrix. Column 3 is left out and nothing is
// divided by w, so this suits affine matrices only.
Vector3 TransformPoint(const Matrix &m, Vector3 p) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

void ExpectNear(const Matrix &actual, const Matrix &expected, float tolerance = 1e-6f) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "row " << r << " col " << c;
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Matrix Identity() {
    Matrix m;
    MatrixIdentity(&m);
    return m;
}

Matrix Translation(float x, float y, float z) {
    Matrix m = Identity();
    MatrixTranslate(&m, x, y, z);
    return m;
}

class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override { platform::test::Reset(); }
};

TEST_F(MatrixTest, ProductAppliesTheLeftOperandFirst) {
    Matrix scale = Identity();
    MatrixScale(&scale, 2.0f);
    Matrix product;
    Matrix translate = Translation(1, 2, 3);
    // Scale first: (1,1,1) becomes (2,2,2) and then (3,4,5). With the operands swapped in the
    // second product it becomes (2,3,4) and then (4,6,8).
    MatrixMultiply(&product, &scale, &translate);
    ExpectNear(TransformPoint(product, {1, 1, 1}), {3, 4, 5});
    MatrixMultiply(&product, &translate, &scale);
    ExpectNear(TransformPoint(product, {1, 1, 1}), {4, 6, 8});
}

TEST_F(MatrixTest, ProductIntoItsOwnOperandMatchesAProductIntoAThirdMatrix) {
    const Matrix a = FromRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 1, -1, 2, 1});
    const Matrix b = FromRows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 3, 4, 5, 1});
    Matrix expected;
    MatrixMultiply(&expected, &a, &b);

    // Each operand in turn is also the destination, so a product that stored elements before it
    // had read them all would differ from the one above. memcmp asks for the same bits, not just
    // near values.
    Matrix intoLeft = a;
    MatrixMultiply(&intoLeft, &intoLeft, &b);
    Matrix intoRight = b;
    MatrixMultiply(&intoRight, &a, &intoRight);
    EXPECT_EQ(0, memcmp(&intoLeft, &expected, sizeof(Matrix)));
    EXPECT_EQ(0, memcmp(&intoRight, &expected, sizeof(Matrix)));
    EXPECT_FLOAT_EQ(expected.m[1][2], 4 * 0 + 5 * 0 + 6 * 2 + 0 * 5);
}

TEST_F(MatrixTest, ScaleAndTranslateTouchOnlyTheirElements) {
    Matrix m = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Doubles only the first three diagonal elements (1, 6, 11 to 2, 12, 22) and leaves the 16
    // alone; the translation then adds to row 3 only, such as 13 + 1 = 14.
    MatrixScale(&m, 2.0f);
    ExpectNear(m, FromRows({2, 2, 3, 4, 5, 12, 7, 8, 9, 10, 22, 12, 13, 14, 15, 16}));
    MatrixTranslate(&m, 1, -1, 0.5f);
    ExpectNear(m, FromRows({2, 2, 3, 4, 5, 12, 7, 8, 9, 10, 22, 12, 14, 13, 15.5f, 16}));
}

TEST_F(MatrixTest, RotationTurnsEachAxisTheDocumentedWayInXYZOrder) {
    // The "x before z" case tells the two orders apart: with z first, (1,0,0) would go to (0,1,0)
    // and the x turn would take that on to (0,0,1).
    struct Case {
        const char *name;
        Vector3 angles;
        Vector3 point, expected;
    } cases[] = {
        {"z turns x into y", {0, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},
        {"x turns y into z", {kPi / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"y turns z into x", {0, kPi / 2, 0}, {0, 0, 1}, {1, 0, 0}},
        // x first, then z: the x turn leaves (1,0,0) alone and z lifts it to y.
        {"x before z", {kPi / 2, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},
        {"zero angles", {0, 0, 0}, {0.3f, -2, 5}, {0.3f, -2, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix m = Identity();
        MatrixRotate(&m, c.angles.x, c.angles.y, c.angles.z);
        ExpectNear(TransformPoint(m, c.point), c.expected);
    }
}

TEST_F(MatrixTest, RotationIsAppliedAfterWhatTheMatrixAlreadyDoes) {
    // The origin moves to (1,0,0) and then turns to (0,1,0). Were the rotation applied first, it
    // would end at (1,0,0).
    Matrix m = Translation(1, 0, 0);
    MatrixRotate(&m, 0, 0, kPi / 2);
    ExpectNear(TransformPoint(m, {0, 0, 0}), {0, 1, 0});
}

TEST_F(MatrixTest, InverseOfAffineMatrices) {
    Matrix general = Identity();
    MatrixRotate(&general, 0.3f, -1.1f, 2.0f);
    MatrixScale(&general, 0.5f);
    MatrixTranslate(&general, 4, -2, 0.25f);
    Matrix tiny = Identity(); // small but regular: the test is relative, not absolute
    MatrixScale(&tiny, 1e-6f);

    struct Case {
        const char *name;
        Matrix input, expected;
    } cases[] = {
        {"identity", Identity(), Identity()},
        {"translation", Translation(1, 2, 3), Translation(-1, -2, -3)},
        {"tiny scale", tiny, FromRows({1e6f, 0, 0, 0, 0, 1e6f, 0, 0, 0, 0, 1e6f, 0, 0, 0, 0, 1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix m = c.input;
        MatrixInverse(&m);
        // The tolerance follows the size of the expected inverse: 1e-6 for the first two cases,
        // about 1 for the tiny scale, whose entries reach 1e6.
        ExpectNear(m, c.expected, 1e-6f * std::fabs(c.expected.m[0][0]));
    }

    Matrix inverse = general;
    MatrixInverse(&inverse);
    Matrix product;
    MatrixMultiply(&product, &general, &inverse);
    ExpectNear(product, Identity(), 1e-5f);
    EXPECT_EQ("", platform::test::DebugOutput());
}

TEST_F(MatrixTest, InverseIgnoresColumnThreeAndResetsIt) {
    Matrix m = Translation(1, 2, 3);
    m.m[0][3] = 5;
    m.m[1][3] = -7;
    m.m[2][3] = 2;
    m.m[3][3] = 9;
    MatrixInverse(&m);
    ExpectNear(m, Translation(-1, -2, -3));
}

TEST_F(MatrixTest, SingularBlocksAreLoggedAndLeftUnchanged) {
    // Exact zero determinant, and a determinant of 2^-52 against terms of about 1
    // and 1 + 2^-52, which is cancellation noise rather than an invertible block.
    const float p20 = std::ldexp(1.0f, 20), m20 = std::ldexp(1.0f, -20),
                m16 = std::ldexp(1.0f, -16);
    // In the rank two case row 1 is twice row 0. In the near singular one the products are 1,
    // 2^-20 * 2^20 = 1 and 2^-20 * 2^-16 * 2^-16 = 2^-52, so the determinant is tiny but not zero,
    // and a plain comparison with zero would let it through.
    struct Case {
        const char *name;
        Matrix input;
    } cases[] = {
        {"zero block", FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1})},
        {"rank two", FromRows({1, 2, 3, 0, 2, 4, 6, 0, 0, 1, 1, 0, 0, 0, 0, 1})},
        {"near singular", FromRows({1, m20, 0, 0, p20, 1, m16, 0, m16, 0, 1, 0, 0, 0, 0, 1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::test::ClearDebugOutput();
        Matrix m = c.input;
        MatrixInverse(&m);
        EXPECT_EQ(0, memcmp(&m, &c.input, sizeof(Matrix)));
        EXPECT_EQ(kSingularLine, platform::test::DebugOutput());
    }
}

TEST_F(MatrixTest, LookAtPutsTheEyeAtTheOriginLookingAlongZ) {
    const Vector3 eye = {0, 0.9f, -1.4f}, at = {0, 0.01f, 0};
    Matrix view;
    MatrixLookAt(&view, &eye, &at, NULL, 0);
    float distance = std::sqrt(0.89f * 0.89f + 1.4f * 1.4f);
    ExpectNear(TransformPoint(view, eye), {0, 0, 0});
    ExpectNear(TransformPoint(view, at), {0, 0, distance}, 1e-5f);
    // Higher in the world is higher on the screen; +x stays to the right.
    EXPECT_GT(TransformPoint(view, {0, 1, 0}).y, TransformPoint(view, {0, 0, 0}).y);
    EXPECT_GT(TransformPoint(view, {1, 0, 0}).x, 0.9f);
    EXPECT_EQ(view.m[0][3], 0.0f);
    EXPECT_EQ(view.m[3][3], 1.0f);
}

TEST_F(MatrixTest, LookAtAlongTheUpVectorUsesZAsTheSideAxis) {
    const Vector3 eye = {0, 1, 0}, at = {0, 0, 0};
    Matrix view;
    // The view direction is parallel to the y axis, so their cross product is zero and gives no
    // side axis. Row 3 holds minus the eye's dot products with r, u and d: 0, 0 and 1.
    MatrixLookAt(&view, &eye, &at, NULL, 0);
    // d = (0,-1,0), r = (0,0,1), u = d x r = (-1,0,0).
    ExpectNear(view, FromRows({0, -1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(MatrixTest, LookAtWithRollAndDegenerateCameras) {
    const Vector3 eye = {0, 0, 0}, at = {0, 0, 1}, up = {0, 1, 0};
    Matrix view;
    MatrixLookAt(&view, &eye, &at, &up, kPi / 2);
    // The picture turns by -roll: what was to the right is now below.
    ExpectNear(TransformPoint(view, {1, 0, 0}), {0, -1, 0});

    // Eye and target coincide, so the view direction has zero length; the 3x3 block must still
    // hold no NaN or infinity.
    MatrixLookAt(&view, &eye, &eye, NULL, 0);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_TRUE(std::isfinite(view.m[r][c]));
    EXPECT_EQ("", platform::test::DebugOutput());
}

} // namespace
