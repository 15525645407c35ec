#include "scene/vertex_stage.h"

#include "scene/bobling_model.h"
#include "scene/pond.h"
#include "scene_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using VertexStageTest = SceneTest;

const char kSingularLine[] = "Matrix has no inverse : singular matrix\n";
const float kPi = 3.14159265f;

Matrix Identity() {
    Matrix m;
    MatrixIdentity(&m);
    return m;
}

// A vertex whose every byte is 0xAB, so that untouched fields show.
D3DTLVERTEX Marked() {
    D3DTLVERTEX v;
    memset(&v, 0xAB, sizeof(v));
    return v;
}

// A camera at the origin looking along +z, near 1, far 10, 90 degrees across.
D3DTLVERTEX Project(Vector3 p, int width, int height, float fovY,
                    const Matrix &model = Identity()) {
    const Vector3 eye = {0, 0, 0}, at = {0, 0, 1};
    D3DTLVERTEX v = Marked();
    TransformVertices(&model, 1, &p, &v, width, height, &eye, &at, 0.0f, 1.0f, 10.0f, kPi / 2,
                      fovY);
    return v;
}

TEST_F(VertexStageTest, CountZeroWritesNothing) {
    const Matrix m = Identity();
    const Vector3 p = {0, 0, 1}, n = {0, 1, 0}, light = {0, -1, 0}, eye = {0, 0, 0};
    D3DTLVERTEX v = Marked(), untouched = Marked();
    TransformVertices(&m, 0, &p, &v, 640, 480, &eye, &p, 0, 1, 10, 1, 0);
    LightVertices(&m, 0, &n, &p, &v, &light, &eye, WATER_DIFFUSE, WATER_SPECULAR, WATER_POWER);
    EXPECT_EQ(0, memcmp(&v, &untouched, sizeof(v)));
}

TEST_F(VertexStageTest, ProjectionMapsTheFrustumOntoTheTarget) {
    const float across = std::tan(kPi / 4); // x at the right edge, per unit of depth
    struct Case {
        const char *name;
        Vector3 point;
        int width, height;
        float fovY;
        float sx, sy, sz, rhw;
    } cases[] = {
        {"centre of the near plane", {0, 0, 1}, 640, 480, 0, 320, 240, 0, 1},
        {"centre of the far plane", {0, 0, 10}, 640, 480, 0, 320, 240, 1, 0.1f},
        {"right edge", {2 * across, 0, 2}, 640, 480, 0, 640, 240, NAN, 0.5f},
        {"odd width: half of 641 is 320", {2 * across, 0, 2}, 641, 480, 0, 640, 240, NAN, 0.5f},
        // fovY 0: the vertical angle is 0.75 of the horizontal one on 640 x 480.
        {"top edge, derived",
         {0, 4 * std::tan(0.75f * kPi / 4), 4},
         640,
         480,
         0,
         320,
         0,
         NAN,
         0.25f},
        {"top edge, given", {0, 4 * std::tan(0.3f), 4}, 640, 480, 0.6f, 320, 0, NAN, 0.25f},
        {"below the centre", {0, -4 * std::tan(0.3f), 4}, 640, 481, 0.6f, 320, 480, NAN, 0.25f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        D3DTLVERTEX v = Project(c.point, c.width, c.height, c.fovY);
        EXPECT_NEAR(v.sx, c.sx, 1e-3f);
        EXPECT_NEAR(v.sy, c.sy, 1e-3f);
        if (!std::isnan(c.sz)) {
            EXPECT_NEAR(v.sz, c.sz, 1e-6f);
        }
        EXPECT_NEAR(v.rhw, c.rhw, 1e-6f);
        D3DTLVERTEX marked = Marked();
        EXPECT_EQ(v.color, marked.color);
        EXPECT_EQ(v.specular, marked.specular);
        EXPECT_EQ(0, memcmp(&v.tu, &marked.tu, 2 * sizeof(float)));
    }
}

TEST_F(VertexStageTest, TheModelMatrixPlacesThePointBeforeTheCamera) {
    Matrix model = Identity();
    MatrixTranslate(&model, 0, 0, 9);
    D3DTLVERTEX v = Project({0, 0, 1}, 640, 480, 0, model);
    EXPECT_NEAR(v.sz, 1.0f, 1e-6f);
    EXPECT_NEAR(v.rhw, 0.1f, 1e-6f);
}

struct LitVertex {
    D3DCOLOR diffuse, specular;
};

// One vertex at the origin with normal n, lit from above by a light shining
// along lightDir, seen from eye; the vertex starts with specular alpha 0xAB.
LitVertex Light(Vector3 n, Vector3 lightDir, Vector3 eye, D3DCOLOR diffuse, D3DCOLOR specular,
                float power, const Matrix &model = Identity()) {
    const Vector3 p = {0, 0, 0};
    D3DTLVERTEX v = Marked();
    LightVertices(&model, 1, &n, &p, &v, &lightDir, &eye, diffuse, specular, power);
    D3DTLVERTEX marked = Marked();
    EXPECT_EQ(0, memcmp(&v, &marked, 4 * sizeof(float))) << "screen fields written";
    EXPECT_EQ(0, memcmp(&v.tu, &marked.tu, 2 * sizeof(float))) << "texture fields written";
    return {v.color, v.specular};
}

TEST_F(VertexStageTest, LightingColoursTable) {
    const Vector3 up = {0, 1, 0}, down = {0, -1, 0}, above = {0, 5, 0};
    Matrix turned = Identity(); // turns the model's +x up
    MatrixRotate(&turned, 0, 0, kPi / 2);
    struct Case {
        const char *name;
        Vector3 normal, lightDir, eye;
        D3DCOLOR diffuseColour, specularColour;
        Matrix model;
        LitVertex expected;
        int byteTolerance; // rounding of the turned model's matrices
    } cases[] = {
        // Half vector along the normal: s = 1 gives the specular bytes themselves.
        {"water, lit head on",
         up,
         down,
         above,
         WATER_DIFFUSE,
         WATER_SPECULAR,
         Identity(),
         {0x660909F0, 0xAB99E6E6},
         0},
        {"water, from behind",
         down,
         down,
         above,
         WATER_DIFFUSE,
         WATER_SPECULAR,
         Identity(),
         {0x66000000, 0xAB000000},
         0},
        // d = 0.8 truncates each channel: 253 -> 202, 128 -> 102, 7 -> 5.
        {"partly lit",
         up,
         {-0.6f, -0.8f, 0},
         {0.6f, 0.8f, 0},
         0x40FD8007,
         0x00000000,
         Identity(),
         {0x40CA6605, 0xAB000000},
         0},
        // Lighting happens in model space: the model's +x faces the light once turned.
        {"turned model",
         {1, 0, 0},
         down,
         above,
         BOBLING_DIFFUSE,
         BOBLING_SPECULAR,
         turned,
         {0x00F2F21E, 0xABFFFFFF},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LitVertex lit = Light(c.normal, c.lightDir, c.eye, c.diffuseColour, c.specularColour,
                              WATER_POWER, c.model);
        for (int shift = 0; shift < 32; shift += 8) {
            EXPECT_NEAR((int)(lit.diffuse >> shift & 0xFF),
                        (int)(c.expected.diffuse >> shift & 0xFF), c.byteTolerance)
                << std::hex << "diffuse " << lit.diffuse;
            EXPECT_NEAR((int)(lit.specular >> shift & 0xFF),
                        (int)(c.expected.specular >> shift & 0xFF), c.byteTolerance)
                << std::hex << "specular " << lit.specular;
        }
    }
    EXPECT_EQ("", platform::test::DebugOutput());
}

TEST_F(VertexStageTest, SpecularFollowsThePowerOfTheHalfVectorAngle) {
    // Light straight down, eye along +x: the half vector is 45 degrees from the
    // normal, so s = cos 45 and the highlight is 255 * 0.5^8 = 0.996 -> 0.
    const Vector3 up = {0, 1, 0}, down = {0, -1, 0}, side = {5, 0, 0};
    EXPECT_EQ(Light(up, down, side, 0, 0x00FFFFFF, 16).specular, 0xAB000000u);
    EXPECT_EQ(Light(up, down, side, 0, 0x00FFFFFF, 2).specular, 0xAB7F7F7Fu); // 127.5
}

TEST_F(VertexStageTest, ASingularModelIsLoggedAndStillLit) {
    Matrix flat = Identity();
    MatrixScale(&flat, 0.0f);
    LitVertex lit =
        Light({0, 1, 0}, {0, -1, 0}, {0, 5, 0}, WATER_DIFFUSE, WATER_SPECULAR, WATER_POWER, flat);
    EXPECT_EQ(kSingularLine, platform::test::DebugOutput());
    // The light cannot be brought into model space: no diffuse, alpha kept.
    EXPECT_EQ(lit.diffuse, 0x66000000u);
}

TEST_F(VertexStageTest, AVertexIsLitTheSameAloneAsAmongMany) {
    // Enough vertices for several blocks of the batch and a part block, among them
    // one at the eye (no direction to the eye) and one whose half vector nearly
    // vanishes.
    const int count = 3 * 64 + 5;
    const Vector3 eye = {0.3f, 2.0f, -1.5f}, lightDir = {0.2f, -1.0f, 0.4f};
    Matrix model = Identity();
    MatrixRotate(&model, 0.3f, -0.2f, 0.1f);
    Matrix inverse = model;
    MatrixInverse(&inverse);
    std::vector<Vector3> normals(count), positions(count);
    for (int v = 0; v < count; v++) {
        float a = 0.37f * v, b = 0.11f * v;
        normals[v] = {std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
        positions[v] = {0.01f * (v % 17) - 0.08f, 0.005f * (v % 5), 0.02f * (v % 11) - 0.1f};
    }
    // The eye in model space is the eye times the inverse's 3x3 block.
    Vector3 modelEye;
    modelEye.x = eye.x * inverse.m[0][0] + eye.y * inverse.m[1][0] + eye.z * inverse.m[2][0];
    modelEye.y = eye.x * inverse.m[0][1] + eye.y * inverse.m[1][1] + eye.z * inverse.m[2][1];
    modelEye.z = eye.x * inverse.m[0][2] + eye.y * inverse.m[1][2] + eye.z * inverse.m[2][2];
    positions[70] = modelEye;
    // Two units from the eye toward the light: the unit vector toward the eye and
    // the one toward the light (nearly) cancel.
    Vector3 toLight;
    toLight.x = -(lightDir.x * inverse.m[0][0] + lightDir.y * inverse.m[1][0] +
                  lightDir.z * inverse.m[2][0]);
    toLight.y = -(lightDir.x * inverse.m[0][1] + lightDir.y * inverse.m[1][1] +
                  lightDir.z * inverse.m[2][1]);
    toLight.z = -(lightDir.x * inverse.m[0][2] + lightDir.y * inverse.m[1][2] +
                  lightDir.z * inverse.m[2][2]);
    VectorNormalize(&toLight);
    positions[130] = {modelEye.x + 2 * toLight.x, modelEye.y + 2 * toLight.y,
                      modelEye.z + 2 * toLight.z};

    std::vector<D3DTLVERTEX> together(count, Marked());
    for (int v = 0; v < count; v++)
        together[v].specular = (DWORD)v << 24; // each vertex its own fog byte
    std::vector<D3DTLVERTEX> alone = together;
    LightVertices(&model, count, normals.data(), positions.data(), together.data(), &lightDir, &eye,
                  WATER_DIFFUSE, WATER_SPECULAR, WATER_POWER);
    for (int v = 0; v < count; v++) {
        LightVertices(&model, 1, &normals[v], &positions[v], &alone[v], &lightDir, &eye,
                      WATER_DIFFUSE, WATER_SPECULAR, WATER_POWER);
        ASSERT_EQ(0, memcmp(&alone[v], &together[v], sizeof(D3DTLVERTEX))) << "vertex " << v;
    }
    // The batch is not all dark or all bright, and the fog bytes stayed.
    int lit = 0;
    for (int v = 0; v < count; v++) {
        lit += (together[v].specular & 0x00FFFFFF) != 0;
        ASSERT_EQ(together[v].specular >> 24, (DWORD)v) << "vertex " << v;
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, count);
}

// Signed area of a screen triangle: positive when clockwise on screen (y down),
// which the default cull mode keeps.
float ScreenArea(const D3DTLVERTEX &a, const D3DTLVERTEX &b, const D3DTLVERTEX &c) {
    return (b.sx - a.sx) * (c.sy - a.sy) - (b.sy - a.sy) * (c.sx - a.sx);
}

void TransformForTheScene(int count, const Vector3 *positions, D3DTLVERTEX *out) {
    const Matrix m = Identity();
    TransformVertices(&m, count, positions, out, 640, 480, &g_scene.eye, &g_scene.lookAt,
                      SCENE_ROLL, SCENE_NEAR_PLANE, SCENE_FAR_PLANE, SCENE_FIELD_OF_VIEW_X, 0);
}

TEST_F(VertexStageTest, WaterAndPondAreClockwiseFromTheSceneCamera) {
    std::vector<D3DTLVERTEX> water(WATER_VERTEX_COUNT);
    TransformForTheScene(WATER_VERTEX_COUNT, g_waterPositions, water.data());
    for (int b = 0; b < WATER_STRIP_COUNT; b++) {
        for (int k = 0; k < WATER_STRIP_TRIANGLES; k++) {
            const uint16_t *s = g_waterStrips[b] + k;
            const D3DTLVERTEX &p = water[s[0]], &q = water[s[1]], &r = water[s[2]];
            float area = k % 2 == 0 ? ScreenArea(p, q, r) : ScreenArea(q, p, r);
            ASSERT_GT(area, 0.0f) << "strip " << b << " triangle " << k;
        }
    }

    struct Quad {
        const char *name;
        const Vector3 *positions;
        D3DTLVERTEX *vertices;
    } quads[] = {{"floor", g_floorPositions, g_floorVertices},
                 {"wall", g_wallPositions, g_wallVertices}};
    for (const Quad &quad : quads) {
        SCOPED_TRACE(quad.name);
        TransformForTheScene(POND_QUAD_VERTICES, quad.positions, quad.vertices);
        const D3DTLVERTEX *v = quad.vertices;
        EXPECT_GT(ScreenArea(v[0], v[1], v[2]), 0.0f);
        EXPECT_GT(ScreenArea(v[2], v[1], v[3]), 0.0f);
        for (int i = 0; i < POND_QUAD_VERTICES; i++) {
            EXPECT_EQ(v[i].color, 0x00646464u);
            EXPECT_EQ(v[i].specular, 0u);
            EXPECT_GT(v[i].sz, 0.0f);
            EXPECT_LT(v[i].sz, 1.0f);
        }
    }
}

TEST_F(VertexStageTest, TheBoblingFacesTheCameraWithItsFrontFaces) {
    // Seen from the scene camera, the faces turned toward it are the clockwise
    // ones, and they are a good part of the model (it is a closed body).
    std::vector<D3DTLVERTEX> v(g_boblingModel.vertexCount);
    TransformForTheScene((int)g_boblingModel.vertexCount, g_boblingModel.positions, v.data());
    int clockwise = 0;
    for (uint32_t f = 0; f < g_boblingModel.faceCount; f++) {
        const uint16_t *t = g_boblingModel.faces[f];
        Vector3 a = g_boblingModel.positions[t[0]], b = g_boblingModel.positions[t[1]],
                c = g_boblingModel.positions[t[2]];
        Vector3 ab = {b.x - a.x, b.y - a.y, b.z - a.z}, ac = {c.x - a.x, c.y - a.y, c.z - a.z};
        Vector3 toEye = {g_scene.eye.x - a.x, g_scene.eye.y - a.y, g_scene.eye.z - a.z};
        Vector3 n;
        VectorCross(&n, &ab, &ac);
        VectorNormalize(&n);
        VectorNormalize(&toEye);
        float area = ScreenArea(v[t[0]], v[t[1]], v[t[2]]);
        if (VectorDot(&n, &toEye) > 1e-3f) { // facing the camera
            EXPECT_GT(area, 0.0f) << "face " << f;
        }
        clockwise += area > 0;
    }
    EXPECT_GT(clockwise, (int)g_boblingModel.faceCount / 3);
    EXPECT_LT(clockwise, (int)g_boblingModel.faceCount * 2 / 3);
}

} // namespace
