#include "scene_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using WaterTest = SceneTest;

int Vertex(int row, int column) {
    return WATER_GRID_SIDE * row + column;
}

void ExpectAllNormalsUp() {
    for (int k = 0; k < WATER_VERTEX_COUNT; k++) {
        ASSERT_FLOAT_EQ(g_waterNormals[k].x, 0.0f) << k;
        ASSERT_FLOAT_EQ(g_waterNormals[k].y, 1.0f) << k;
        ASSERT_FLOAT_EQ(g_waterNormals[k].z, 0.0f) << k;
    }
}

TEST_F(WaterTest, InitBuildsAFlatGridAndZigZagStrips) {
    EXPECT_FLOAT_EQ(g_waterPositions[Vertex(0, 0)].x, -0.5f);
    EXPECT_FLOAT_EQ(g_waterPositions[Vertex(0, 0)].z, -0.5f);
    EXPECT_FLOAT_EQ(g_waterPositions[Vertex(49, 0)].x, 0.5f);
    EXPECT_FLOAT_EQ(g_waterPositions[Vertex(0, 49)].z, 0.5f);
    EXPECT_FLOAT_EQ(g_waterPositions[Vertex(7, 30)].x, 7 / 49.0f - 0.5f);
    EXPECT_FLOAT_EQ(g_waterPositions[Vertex(7, 30)].z, 30 / 49.0f - 0.5f);
    for (int k = 0; k < WATER_VERTEX_COUNT; k++)
        ASSERT_EQ(g_waterPositions[k].y, 0.0f);
    ExpectAllNormalsUp();

    const uint16_t *strip = g_waterStrips[3];
    EXPECT_EQ(strip[0], Vertex(4, 0));
    EXPECT_EQ(strip[1], Vertex(3, 0));
    EXPECT_EQ(strip[98], Vertex(4, 49));
    EXPECT_EQ(strip[99], Vertex(3, 49));
    EXPECT_EQ(g_waterStrips[48][0], Vertex(49, 0));
}

TEST_F(WaterTest, NormalsOfAFlatGridPointUp) {
    WaterComputeNormals();
    ExpectAllNormalsUp();

    g_scene.boblingCount = 0; // no ripples: the update keeps the surface flat
    g_scene.sceneTime = 12345.0f;
    WaterUpdate();
    for (int k = 0; k < WATER_VERTEX_COUNT; k++)
        ASSERT_EQ(g_waterPositions[k].y, 0.0f);
    ExpectAllNormalsUp();
}

TEST_F(WaterTest, NormalsOfASlopeLeanAgainstIt) {
    // y = 0.5 x: every face, odd or even in its strip, tilts the same way.
    for (int k = 0; k < WATER_VERTEX_COUNT; k++)
        g_waterPositions[k].y = 0.5f * g_waterPositions[k].x;
    WaterComputeNormals();
    const float length = std::sqrt(1.25f);
    for (int k : {Vertex(0, 0), Vertex(20, 31), Vertex(49, 49), Vertex(0, 25)}) {
        EXPECT_NEAR(g_waterNormals[k].x, -0.5f / length, 1e-5f) << k;
        EXPECT_NEAR(g_waterNormals[k].y, 1.0f / length, 1e-5f) << k;
        EXPECT_NEAR(g_waterNormals[k].z, 0.0f, 1e-5f) << k;
    }
}

TEST_F(WaterTest, HeightsStayWithinTheSumOfTheRippleSizes) {
    struct Case {
        int boblings;
        float bound;
    } cases[] = {{1, 0.006f}, {5, 0.018f}};
    for (const Case &c : cases) {
        g_scene.boblingCount = c.boblings;
        float highest = 0.0f;
        for (float t : {0.0f, 1234.0f, 98765.0f, 4.0e6f}) {
            g_scene.sceneTime = t;
            WaterUpdate();
            for (int k = 0; k < WATER_VERTEX_COUNT; k++)
                highest = std::max(highest, std::fabs(g_waterPositions[k].y));
        }
        EXPECT_LE(highest, c.bound) << c.boblings << " boblings";
        EXPECT_GT(highest, 0.5f * c.bound) << c.boblings << " boblings";
    }
}

TEST_F(WaterTest, TheCentreOfARippleRisesAndFallsWithTime) {
    // Move the large bobling onto a grid vertex, where its distance is 0.
    const int centre = Vertex(20, 30);
    g_boblings[0].x = g_waterPositions[centre].x;
    g_boblings[0].z = g_waterPositions[centre].z;
    g_scene.boblingCount = 1;
    for (float t : {0.0f, 100.0f, 250.0f, 1000.0f, 3141.0f}) {
        g_scene.sceneTime = t;
        WaterUpdate();
        EXPECT_NEAR(g_waterPositions[centre].y, 0.006 * std::sin(-0.004 * t), 1e-7) << t;
    }
}

// The height of vertex k written out as the sum of the ripples of the boblings in use.
double RippleSum(int k, double t) {
    double h = 0.0;
    for (int j = g_scene.boblingCount - 1; j >= 0; j--) {
        const BoblingInstance &b = g_boblings[j];
        // The grid's place of vertex 50 b + i, in double as the surface defines it.
        double x = (k / 50) * 0.020408163 - 0.5;
        double z = (k % 50) * 0.020408163 - 0.5;
        double d = std::sqrt((x - b.x) * (x - b.x) + (z - b.z) * (z - b.z));
        h += b.scale * std::sin(30.0 * d / b.scale - 0.004 * t * b.scale);
    }
    return 0.006 * h;
}

TEST_F(WaterTest, HeightsAreTheSumOfTheRipplesAlsoAfterABoblingMoves) {
    g_scene.boblingCount = 5;
    const int samples[] = {0, Vertex(10, 40), Vertex(25, 25), Vertex(35, 12),
                           WATER_VERTEX_COUNT - 1};
    for (int move = 0; move < 2; move++) {
        if (move == 1) {
            g_boblings[2].x = -0.3f;
            g_boblings[2].z = 0.1f;
            g_boblings[4].scale = 0.75f;
        }
        for (float t : {0.0f, 2500.0f, 1.0e6f}) {
            g_scene.sceneTime = t;
            WaterUpdate();
            for (int k : samples)
                EXPECT_NEAR(g_waterPositions[k].y, RippleSum(k, t), 1e-9)
                    << "vertex " << k << " at " << t;
        }
    }
}

TEST_F(WaterTest, AnUpdateDependsOnlyOnTimeAndBoblings) {
    g_scene.boblingCount = 5;
    g_scene.sceneTime = 5000.0f;
    WaterUpdate();
    std::vector<Vector3> positions(g_waterPositions, g_waterPositions + WATER_VERTEX_COUNT);
    std::vector<Vector3> normals(g_waterNormals, g_waterNormals + WATER_VERTEX_COUNT);

    g_scene.sceneTime = 77777.0f;
    WaterUpdate();
    g_scene.sceneTime = 5000.0f;
    WaterUpdate();
    EXPECT_EQ(0, memcmp(positions.data(), g_waterPositions, sizeof(g_waterPositions)));
    EXPECT_EQ(0, memcmp(normals.data(), g_waterNormals, sizeof(g_waterNormals)));

    for (int k = 0; k < WATER_VERTEX_COUNT; k++) {
        const Vector3 &n = g_waterNormals[k];
        ASSERT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f) << k;
        // Five ripples of slope up to 0.006 * 30 each tilt the surface at most so far.
        ASSERT_GT(n.y, 0.7f) << k;
    }
}

TEST_F(WaterTest, NormalsSumTheStripFacesInStripOrder) {
    g_scene.boblingCount = 5;
    g_scene.sceneTime = 4321.0f;
    WaterUpdate();

    // The normals written out as a walk over the strips: each face's unit normal is
    // added to its three corners, strip by strip, then every sum is normalised.
    std::vector<Vector3> expected(WATER_VERTEX_COUNT, Vector3{0.0f, 0.0f, 0.0f});
    for (int b = 0; b < WATER_STRIP_COUNT; b++) {
        for (int k = 0; k < WATER_STRIP_TRIANGLES; k++) {
            const uint16_t *s = g_waterStrips[b] + k;
            Vector3 n;
            if (k % 2 == 0)
                TriangleNormal(&g_waterPositions[s[0]], &g_waterPositions[s[1]],
                               &g_waterPositions[s[2]], &n);
            else
                TriangleNormal(&g_waterPositions[s[1]], &g_waterPositions[s[0]],
                               &g_waterPositions[s[2]], &n);
            for (int e = 0; e < 3; e++) {
                expected[s[e]].x += n.x;
                expected[s[e]].y += n.y;
                expected[s[e]].z += n.z;
            }
        }
    }
    for (int k = 0; k < WATER_VERTEX_COUNT; k++) {
        Vector3 &n = expected[k];
        double length = std::sqrt((double)n.x * n.x + (double)n.y * n.y + (double)n.z * n.z);
        ASSERT_NE(length, 0.0) << k;
        n = {(float)(n.x / length), (float)(n.y / length), (float)(n.z / length)};
        // Bit for bit: the sums are floats, so their order shows.
        ASSERT_EQ(0, memcmp(&n, &g_waterNormals[k], sizeof(n)))
            << "vertex " << k << ": " << n.x << " " << n.y << " " << n.z << " against "
            << g_waterNormals[k].x << " " << g_waterNormals[k].y << " " << g_waterNormals[k].z;
    }
}

TEST_F(WaterTest, TriangleNormalTakesTheCrossProductAsFloats) {
    // (a - b) x (a - c) = (0.23, 0.54, -0.11) in double; rounded to floats before its
    // length is taken it gives these, one unit in the last place away in x and y
    // from the direction of the unrounded product.
    const Vector3 a = {0, 0, 0}, b = {0.1f, 0.1f, 0.7f}, c = {0.9f, -0.2f, 0.9f};
    Vector3 n;
    TriangleNormal(&a, &b, &c, &n);
    EXPECT_EQ(n.x, 0.385156482f);
    EXPECT_EQ(n.y, 0.904280305f);
    EXPECT_EQ(n.z, -0.184205264f);
}

TEST_F(WaterTest, TriangleNormalIsUnitAndSurvivesADegenerateTriangle) {
    const Vector3 a = {0, 0, 0}, b = {0, 0, 2}, c = {2, 0, 0};
    Vector3 n;
    TriangleNormal(&a, &b, &c, &n);
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 1.0f);
    EXPECT_FLOAT_EQ(n.z, 0.0f);

    TriangleNormal(&a, &a, &a, &n);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST_F(WaterTest, EveryBoblingPlaceSamplesAVertexOfTheGrid) {
    // The renderer tilts each bobling by the normal at the first vertex and lifts it
    // by the height at the second, both taken in double from the table's floats.
    const int expected[BOBLING_TABLE_SIZE][2] = {
        {1797, 1796}, {2210, 2210}, {1227, 1227}, {689, 688}, {2033, 2032}};
    EXPECT_EQ(g_boblings[0].scale, 1.0f);
    for (int j = 0; j < BOBLING_TABLE_SIZE; j++) {
        if (j > 0) {
            EXPECT_EQ(g_boblings[j].scale, 0.5f) << j;
        }
        double x = g_boblings[j].x, z = g_boblings[j].z;
        EXPECT_EQ((int)((x + 0.5) * 2500 + (z + 0.5) * 50), expected[j][0]) << j;
        EXPECT_EQ((int)((x + 0.5) * 2500) + (int)((z + 0.5) * 50), expected[j][1]) << j;
    }
}

} // namespace
