// The vertex work of one frame with five boblings on the pond, done the way the
// renderer does it, into buffers that stand in for the locked vertex buffers.
#include "scene/bobling_model.h"
#include "scene/boblings.h"
#include "scene/pond.h"
#include "scene/scene_state.h"
#include "scene/vertex_stage.h"
#include "scene/water.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Every call projects for a fixed 640x480 target with the camera held in g_scene, so callers vary
// only the model matrix and the buffers.
void Transform(const Matrix &model, int count, const Vector3 *positions, D3DTLVERTEX *out) {
    TransformVertices(&model, count, positions, out, 640, 480, &g_scene.eye, &g_scene.lookAt,
                      SCENE_ROLL, SCENE_NEAR_PLANE, SCENE_FAR_PLANE, SCENE_FIELD_OF_VIEW_X, 0.0f);
}

void FrameVertexWork(D3DTLVERTEX *water, D3DTLVERTEX *boblings) {
    // The sine runs from -1 to 1, so the light's z swings between -0.75 and 0.25.
    g_scene.lightDir.z = (float)((sin(0.0005 * g_scene.sceneTime) - 0.5) * 0.5);
    WaterUpdate();

    Matrix m;
    MatrixIdentity(&m);
    Transform(m, WATER_VERTEX_COUNT, g_waterPositions, water);
    LightVertices(&m, WATER_VERTEX_COUNT, g_waterNormals, g_waterPositions, water,
                  &g_scene.lightDir, &g_scene.eye, WATER_DIFFUSE, WATER_SPECULAR, WATER_POWER);

    const int vertexCount = (int)g_boblingModel.vertexCount;
    // Each bobling writes only its own slice, starting at j * vertexCount, so the order of the
    // loop does not affect the result.
    for (int j = g_scene.boblingCount - 1; j >= 0; j--) {
        const BoblingInstance &b = g_boblings[j];
        D3DTLVERTEX *out = boblings + j * vertexCount;
        // Positions from -0.5 to 0.5 map onto rows of 50 water vertices: x = 0, z = 0 gives 1250 +
        // 25 = vertex 1275.
        const Vector3 &n = g_waterNormals[(int)((b.x + 0.5) * 2500 + (b.z + 0.5) * 50)];
        MatrixIdentity(&m);
        // The bobling takes a quarter of the water's lean: a normal with n.x equal to n.y leans 45
        // degrees and tilts it by 11.25.
        MatrixRotate(&m, 0.25f * (float)atan2(n.z, n.y), 0.0f, 0.25f * (float)atan2(n.x, n.y));
        // Lighting runs while m holds only the tilt; scale and position are applied afterwards,
        // for the projection.
        LightVertices(&m, vertexCount, g_boblingModel.normals, g_boblingModel.positions, out,
                      &g_scene.lightDir, &g_scene.eye, BOBLING_DIFFUSE, BOBLING_SPECULAR,
                      BOBLING_POWER);
        MatrixScale(&m, b.scale);
        float h = g_waterPositions[(int)((b.x + 0.5) * 2500) + (int)((b.z + 0.5) * 50)].y;
        MatrixTranslate(&m, b.x, b.y + h, b.z);
        Transform(m, vertexCount, g_boblingModel.positions, out);
    }

    MatrixIdentity(&m);
    Transform(m, POND_QUAD_VERTICES, g_floorPositions, g_floorVertices);
    Transform(m, POND_QUAD_VERTICES, g_wallPositions, g_wallVertices);
}

void BM_SceneFrameFiveBoblings(benchmark::State &state) {
    std::vector<D3DTLVERTEX> water(WATER_VERTEX_COUNT);
    std::vector<D3DTLVERTEX> boblings(BOBLING_TABLE_SIZE * g_boblingModel.vertexCount);
    WaterInit();
    g_scene.boblingCount = BOBLING_TABLE_SIZE;
    g_scene.sceneTime = 1.0e6f;
    for (auto _ : state) {
        g_scene.sceneTime += 16.0f; // one frame at 60 Hz
        FrameVertexWork(water.data(), boblings.data());
        // Nothing reads the buffers, so these calls keep the compiler from dropping the work that
        // fills them.
        benchmark::DoNotOptimize(water.data());
        benchmark::DoNotOptimize(boblings.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SceneFrameFiveBoblings)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
