/*
 * Checks the bobling mesh as plain data, without drawing it. The triangle strips are unrolled into
 * separate triangles and compared with the face list, so the two descriptions of the surface
 * cannot drift apart. The later tests work from faces, normals and positions: winding must agree
 * with the normals, the enclosed volume must be large enough, and the bounds must match fixed
 * figures. The mesh is only read, so the tests can run in any order.
 */
#include "scene/bobling_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Triangle = std::array<uint16_t, 3>;

const Mesh &model = g_boblingModel;

Vector3 Sub(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vector3 a, Vector3 b) {
    return (double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z;
}

// Same winding, smallest index first.
Triangle Canonical(Triangle t) {
    // Rotating keeps the winding, where sorting would lose it: (5, 2, 7) becomes (2, 7, 5), which
    // still differs from (2, 5, 7).
    while (t[0] > t[1] || t[0] > t[2])
        t = {t[1], t[2], t[0]};
    return t;
}

// The strips read the way Direct3D draws them.
std::vector<Triangle> WalkStrips(size_t *indicesUsed) {
    std::vector<Triangle> triangles;
    size_t at = 0;
    for (uint32_t s = 0; s < model.stripCount; s++) {
        const uint16_t *v = model.strips + at;
        for (int k = 0; k < model.stripLengths[s]; k++) {
            // Odd triangles swap their first two indices to undo the strip's alternating winding:
            // indices 4 5 6 7 give (4, 5, 6) and (6, 5, 7).
            if (k % 2 == 0)
                triangles.push_back({v[k], v[k + 1], v[k + 2]});
            else
                triangles.push_back({v[k + 1], v[k], v[k + 2]});
        }
        // Strip lengths count triangles, and n triangles take n + 2 indices; strips lie end to end
        // with no separator.
        at += model.stripLengths[s] + 2;
    }
    *indicesUsed = at;
    return triangles;
}

TEST(BoblingModelTest, StripsDrawExactlyTheFacesWithTheSameWinding) {
    ASSERT_GT(model.vertexCount, 300u);
    ASSERT_LT(model.vertexCount, 600u);
    EXPECT_EQ(model.uvs, nullptr);

    size_t indicesUsed = 0;
    std::vector<Triangle> walked = WalkStrips(&indicesUsed);
    ASSERT_EQ(walked.size(), model.faceCount);
    std::vector<Triangle> faces;
    for (uint32_t f = 0; f < model.faceCount; f++)
        faces.push_back({model.faces[f][0], model.faces[f][1], model.faces[f][2]});
    for (Triangle &t : walked)
        t = Canonical(t);
    for (Triangle &t : faces)
        t = Canonical(t);
    std::sort(walked.begin(), walked.end());
    std::sort(faces.begin(), faces.end());
    EXPECT_TRUE(walked == faces);
    EXPECT_TRUE(std::adjacent_find(faces.begin(), faces.end()) == faces.end())
        << "a face is listed twice";

    for (size_t i = 0; i < indicesUsed; i++)
        ASSERT_LT(model.strips[i], model.vertexCount) << "strip index " << i;
    for (uint32_t s = 0; s < model.stripCount; s++)
        EXPECT_GE(model.stripLengths[s], 1) << "strip " << s;
}

TEST(BoblingModelTest, FacesAreFrontWoundUnitNormalsPointOutward) {
    for (uint32_t v = 0; v < model.vertexCount; v++) {
        double length = std::sqrt(Dot(model.normals[v], model.normals[v]));
        EXPECT_NEAR(length, 1.0, 1e-4) << "vertex " << v;
    }
    for (uint32_t f = 0; f < model.faceCount; f++) {
        const uint16_t *t = model.faces[f];
        Vector3 a = model.positions[t[0]], b = model.positions[t[1]], c = model.positions[t[2]];
        Vector3 n = Cross(Sub(b, a), Sub(c, a));
        // The length of the cross product is twice the face's area, so a collapsed face shows as
        // nearly zero.
        EXPECT_GT(std::sqrt(Dot(n, n)), 1e-9) << "degenerate face " << f;
        for (int e = 0; e < 3; e++)
            EXPECT_GT(Dot(n, model.normals[t[e]]), 0.0) << "face " << f << " vertex " << t[e];
    }

    // Outward: faces wound this way enclose a positive volume (the parts are
    // closed surfaces), a good share of the model's box.
    double volume = 0.0;
    // Each face adds the signed volume of the tetrahedron it forms with the origin; over a closed
    // surface the sum does not depend on where the origin lies.
    for (uint32_t f = 0; f < model.faceCount; f++) {
        const uint16_t *t = model.faces[f];
        volume +=
            Dot(model.positions[t[0]], Cross(model.positions[t[1]], model.positions[t[2]])) / 6;
    }
    // The factors are the extents checked in the next test, so a changed model needs both updated;
    // the threshold comes to about 0.00058.
    EXPECT_GT(volume, 0.2 * (0.1291 + 0.1068) * (0.0862 + 0.0203) * (0.0570 + 0.0578));
}

TEST(BoblingModelTest, FillsItsBoxLongestAlongXAndSitsOnTheWater) {
    // Starting from a real vertex, not from zero, keeps the origin from being counted into the
    // box.
    Vector3 lo = model.positions[0], hi = model.positions[0];
    for (uint32_t v = 0; v < model.vertexCount; v++) {
        const Vector3 &p = model.positions[v];
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const float tolerance = 1e-4f;
    EXPECT_NEAR(lo.x, -0.1068f, tolerance);
    EXPECT_NEAR(hi.x, 0.1291f, tolerance);
    EXPECT_NEAR(lo.y, -0.0203f, tolerance);
    EXPECT_NEAR(hi.y, 0.0862f, tolerance);
    EXPECT_NEAR(lo.z, -0.0578f, tolerance);
    EXPECT_NEAR(hi.z, 0.0570f, tolerance);
}

} // namespace
