// Draws queued for the worker threads: the same seeded scene of
// overlapping, blended, depth-tested triangles, with a clear queued between
// its passes, drawn through the queue with one to four threads leaves the
// pixels and depth words that drawing each triangle and clear at once does;
// so does a scene whose first pass is started on the threads while the rest
// is queued.
#include "platform/d3d/raster/workers.h"
#include "raster_fixture.h"
#include "tests/support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace raster_test {
namespace {

constexpr int kSize = 160;

struct Picture {
    Image colour{kSize, kSize, PixelFormat::X8R8G8B8};
    Depth depth{kSize, kSize, 2, 0xFFFF};
};

// Triangles `size` pixels across around random points of the picture.
std::vector<TriangleVertices> RandomTriangles(std::mt19937 &random, int count, float size) {
    std::uniform_real_distribution<float> position(0.0f, kSize), offset(-size, size),
        unit(0.0f, 1.0f);
    std::vector<TriangleVertices> batch(static_cast<size_t>(count));
    for (TriangleVertices &triangle : batch) {
        const float x = position(random), y = position(random);
        for (Vertex &corner : triangle.corners) {
            corner = V(x + offset(random), y + offset(random), static_cast<uint32_t>(random()), 0,
                       0, unit(random), 0.3f + unit(random), static_cast<uint32_t>(random()));
        }
        triangle.flat = triangle.corners[0];
    }
    return batch;
}

// Two passes like the pond's water: blended and depth-tested, then added;
// large triangles crossing many bands of rows, then many small ones; a
// rectangle cleared between them. Each triangle and clear at once, queued,
// or queued with the first pass started before the rest is queued.
enum class Drawing { AtOnce, Queued, FirstPassStarted };
void DrawScene(unsigned seed, Drawing drawing, Picture *picture) {
    const bool queued = drawing != Drawing::AtOnce;
    std::mt19937 random(seed);
    std::vector<TriangleVertices> batch = RandomTriangles(random, 60, 90.0f);
    const std::vector<TriangleVertices> small = RandomTriangles(random, 2500, 8.0f);
    batch.insert(batch.end(), small.begin(), small.end());
    picture->colour.Fill(0x00405060);
    ClearDepth(picture->depth.view, 0, 0, kSize, kSize, true, 1.0f, false, 0);
    RasterState state = DefaultState();
    state.zEnable = true;
    state.alphaBlendEnable = true;
    state.srcBlend = D3DBLEND_SRCALPHA;
    state.destBlend = D3DBLEND_INVSRCALPHA;
    state.specularEnable = true;
    const RasterTarget target = TargetOf(picture->colour, &picture->depth);
    const auto draw = [&] {
        if (queued) {
            DrawTriangles(state, target, batch.data(), batch.size());
            return;
        }
        for (const TriangleVertices &t : batch)
            DrawTriangle(state, target, t.corners[0], t.corners[1], t.corners[2], t.flat);
    };
    draw();
    if (drawing == Drawing::FirstPassStarted)
        StartDrawing();
    // Rows 20..99, crossing bands of rows, cleared to a colour and depth 0.75.
    if (queued) {
        ClearRequest request;
        request.colour = true;
        request.argb = 0x00102030;
        request.depth = true;
        request.z = 0.75f;
        QueueClear(target, 30, 20, 130, 100, request);
    } else {
        ClearColour(target.colour, 30, 20, 130, 100, 0x00102030);
        ClearDepth(target.depth, 30, 20, 130, 100, true, 0.75f, false, 0);
    }
    state.srcBlend = D3DBLEND_ONE;
    state.destBlend = D3DBLEND_ONE;
    state.zFunc = D3DCMP_GREATEREQUAL;
    draw();
    FinishDrawing();
}

TEST(WorkerThreads, QueuedDrawsLeaveTheSamePixelsWithAnyNumberOfThreads) {
    const unsigned seed = test_support::TestSeed(0x5EED0003u);
    const int threads = WorkerThreads();
    Picture atOnce;
    DrawScene(seed, Drawing::AtOnce, &atOnce);
    for (int count : {1, 2, 3, 4}) {
        SetWorkerThreads(count);
        ASSERT_EQ(WorkerThreads(), count);
        for (Drawing drawing : {Drawing::Queued, Drawing::FirstPassStarted}) {
            SCOPED_TRACE(drawing == Drawing::Queued ? "queued" : "first pass started");
            Picture shared;
            DrawScene(seed, drawing, &shared);
            EXPECT_EQ(shared.colour.memory, atOnce.colour.memory)
                << count << " threads, seed " << seed;
            EXPECT_EQ(shared.depth.memory, atOnce.depth.memory)
                << count << " threads, seed " << seed;
        }
    }
    SetWorkerThreads(threads);
}

} // namespace
} // namespace raster_test
