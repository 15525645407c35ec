// The GL renderer: its mirrors of processor memory, uploaded when the memory's
// version changed (untracked memory after every finish), read back only
// where the GPU drew, forgotten with their memory, made again after a
// release; depth forms GL lacks; queued draws drawn in order.
#include "platform/raster/raster_fixture.h"
#include "platform/testing/test_api.h"

#include <gtest/gtest.h>

namespace raster_test {
namespace {

class GlRenderer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UseBackend(Backend::Gl)); }
    void TearDown() override { UseBackend(Backend::Software); }
};

// The colour a quad textured with `texture` shows.
uint32_t Sampled(const ColourView &texture) {
    Image image(2, 2, PixelFormat::X8R8G8B8);
    Quad(DefaultState(&texture), TargetOf(image), 0, 0, 2, 2);
    return image.At(1, 1);
}

TEST_F(GlRenderer, TrackedMemoryIsUploadedWhenItsVersionChanges) {
    Image texture(1, 1, PixelFormat::X8R8G8B8);
    texture.Set(0, 0, 0x112233);
    texture.view.contents = 1;
    EXPECT_EQ(Sampled(texture.view), 0x112233u);
    texture.Set(0, 0, 0x445566);
    EXPECT_EQ(Sampled(texture.view), 0x112233u) << "the same version keeps the mirror";
    texture.view.contents = 2;
    EXPECT_EQ(Sampled(texture.view), 0x445566u);
}

TEST_F(GlRenderer, ATextureDrawnIntoShowsWhatWasDrawn) {
    // The same memory as a target and as a texture has a mirror in each
    // role; what the GPU drew reaches the texture's once it is read back.
    Image texture(1, 1, PixelFormat::X8R8G8B8);
    texture.Set(0, 0, 0x112233);
    texture.view.contents = 1;
    EXPECT_EQ(Sampled(texture.view), 0x112233u);
    Quad(DefaultState(), TargetOf(texture), 0, 0, 1, 1, 0xFF445566);
    EXPECT_EQ(texture.At(0, 0), 0x445566u);
    EXPECT_EQ(Sampled(texture.view), 0x445566u);
}

TEST_F(GlRenderer, ForgottenMemoryMeetsNoOldMirror) {
    // New memory at the same place and of the same shape may start at the
    // same version as the memory freed before it.
    Image texture(1, 1, PixelFormat::X8R8G8B8);
    texture.Set(0, 0, 0x112233);
    texture.view.contents = 1;
    EXPECT_EQ(Sampled(texture.view), 0x112233u);
    gl::ForgetMemory(texture.view.bits);
    texture.Set(0, 0, 0x445566);
    EXPECT_EQ(Sampled(texture.view), 0x445566u);
}

TEST_F(GlRenderer, UntrackedTargetsKeepWhatTheProcessorWroteBetweenDraws) {
    Image image(4, 1, PixelFormat::R5G6B5);
    Quad(DefaultState(), TargetOf(image), 0, 0, 2, 1, 0xFFFF0000);
    image.Set(3, 0, 0x001F);
    Quad(DefaultState(), TargetOf(image), 1, 0, 2, 1, 0xFF00FF00);
    EXPECT_EQ(image.Raw(0, 0), 0xF800u);
    EXPECT_EQ(image.Raw(1, 0), 0x07E0u);
    EXPECT_EQ(image.Raw(2, 0), 0u);
    EXPECT_EQ(image.Raw(3, 0), 0x001Fu);
}

TEST_F(GlRenderer, ProcessorWritesAfterAFinishSurviveTheNextFinish) {
    Image image(4, 4, PixelFormat::X8R8G8B8);
    raster_test::Depth depth(4, 4, 2, 0xFFFF);
    RasterState state = DefaultState();
    state.zEnable = true;
    state.zFunc = D3DCMP_ALWAYS;
    Quad(state, TargetOf(image, &depth), 0, 0, 4, 4, 0xFF808080, 0.25f);
    EXPECT_EQ(image.At(1, 1), 0x808080u);
    EXPECT_EQ(depth.Word(1, 1), 0x4000u);
    // What was read back is not read again when nothing was drawn since.
    reinterpret_cast<uint16_t *>(depth.memory.data())[5] = 0x1234;
    image.Set(1, 1, 0x00ABCDEF);
    gl::FinishDrawing();
    EXPECT_EQ(depth.Word(1, 1), 0x1234u);
    EXPECT_EQ(image.At(1, 1), 0xABCDEFu);
}

TEST_F(GlRenderer, ADepthBufferWithoutAGlFormIsLoggedAndNotDrawnInto) {
    // 15 bits of z and a stencil bit: GL keeps a stencil only beside 24 bits.
    Image image(2, 2, PixelFormat::X8R8G8B8);
    raster_test::Depth depth(2, 2, 2, 0x7FFF, 0x8000);
    RasterState state = DefaultState();
    state.zEnable = true;
    platform::test::Reset(); // captures the debug output
    Quad(state, TargetOf(image, &depth), 0, 0, 2, 2);
    EXPECT_EQ(image.At(1, 1), 0u);
    EXPECT_NE(platform::test::DebugOutput().find(
                  "bobling GL: a depth buffer with z mask 0x00007FFF and stencil mask 0x00008000 "
                  "has no GL form\n"),
              std::string::npos)
        << platform::test::DebugOutput();
}

TEST_F(GlRenderer, MemoryWithoutPixelsIsLoggedAndNotTouched) {
    Image image(2, 2, PixelFormat::X8R8G8B8);
    ColourView missing = image.view;
    missing.bits = nullptr;
    platform::test::Reset(); // captures the debug output
    Quad(DefaultState(&missing), TargetOf(image), 0, 0, 2, 2, 0xFF102030);
    EXPECT_EQ(image.At(1, 1), 0x102030u) << "drawn as without a texture";
    RasterTarget nowhere = TargetOf(image);
    nowhere.colour.bits = nullptr;
    Quad(DefaultState(), nowhere, 0, 0, 2, 2);
    Clear(nowhere, 0, 0, 2, 2, ColourClear(0xFFFFFF));
    EXPECT_NE(platform::test::DebugOutput().find("bobling GL: memory of 2x2 at "),
              std::string::npos)
        << platform::test::DebugOutput();
}

TEST_F(GlRenderer, ReleaseKeepsWhatWasDrawnAndDrawingGoesOnAfter) {
    Image image(2, 2, PixelFormat::X8R8G8B8);
    const Vertex a = V(0, 0, 0xFF102030), b = V(2, 0, 0xFF102030), c = V(0, 2, 0xFF102030),
                 d = V(2, 2, 0xFF102030);
    const TriangleVertices quad[2] = {{{a, b, d}, a}, {{a, d, c}, a}};
    gl::DrawTriangles(DefaultState(), TargetOf(image), quad, 2);
    gl::ReleaseAll();
    EXPECT_EQ(image.At(1, 1), 0x102030u) << "drawn before the release, not yet finished";
    Quad(DefaultState(), TargetOf(image), 0, 0, 1, 2, 0xFF405060);
    EXPECT_EQ(image.At(0, 0), 0x405060u);
    EXPECT_EQ(image.At(1, 0), 0x102030u);
}

// Draws queued without a finish between them, as the devices queue a scene:
// opaque triangles overlapping in one batch and across batches, a state
// change, a texture whose view is gone before the finish, a clear between.
void DrawQueuedScene(Backend backend, Image *image) {
    const auto draw = [&](const RasterState &state, std::vector<TriangleVertices> triangles) {
        const RasterTarget target = TargetOf(*image);
        if (backend == Backend::Gl)
            gl::DrawTriangles(state, target, triangles.data(), triangles.size());
        else
            DrawTriangles(state, target, triangles.data(), triangles.size());
    };
    const auto triangle = [](float x, float y, uint32_t colour) {
        const Vertex a = V(x, y, colour), b = V(x + 6, y, colour), c = V(x, y + 6, colour);
        return TriangleVertices{{a, b, c}, a};
    };
    RasterState opaque = DefaultState();
    draw(opaque, {triangle(0, 0, 0xFF0000), triangle(2, 2, 0x00FF00)});
    draw(opaque, {triangle(4, 0, 0x0000FF)});
    RasterState additive = opaque;
    additive.alphaBlendEnable = true;
    additive.srcBlend = D3DBLEND_ONE;
    additive.destBlend = D3DBLEND_ONE;
    draw(additive, {triangle(1, 1, 0x101010)});
    draw(additive, {triangle(2, 1, 0x080808)});
    {
        Image texture(1, 1, PixelFormat::X8R8G8B8);
        texture.Set(0, 0, 0x336699);
        const ColourView view = texture.view;
        draw(DefaultState(&view), {triangle(6, 6, 0xFFFFFFFF)});
        draw(DefaultState(&view), {triangle(7, 4, 0xFFFFFFFF)});
        if (backend == Backend::Software)
            FinishDrawing(); // the rasterizer reads the texture only when it draws
    }
    ClearRequest clear = ColourClear(0x808080);
    if (backend == Backend::Gl)
        gl::QueueClear(TargetOf(*image), 0, 9, 12, 10, clear);
    else
        QueueClear(TargetOf(*image), 0, 9, 12, 10, clear);
    draw(opaque, {triangle(8, 8, 0xFFFF00)});
    if (backend == Backend::Gl)
        FinishGlDrawing(TargetOf(*image));
    else
        FinishDrawing();
}

TEST_F(GlRenderer, QueuedDrawsLeaveWhatTheRasterizerLeaves) {
    for (PixelFormat format : {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5}) {
        Image onGpu(12, 12, format), onProcessor(12, 12, format);
        DrawQueuedScene(Backend::Gl, &onGpu);
        DrawQueuedScene(Backend::Software, &onProcessor);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(onGpu.At(x, y), onProcessor.At(x, y))
                    << x << "," << y << " format " << static_cast<int>(format);
    }
}

} // namespace
} // namespace raster_test
