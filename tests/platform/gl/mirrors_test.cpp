// The GL renderer's mirrors of processor memory: uploaded when the memory's
// version changed (untracked memory after every finish), read back only
// where the GPU drew, forgotten with their memory, made again after a
// release.
#include "platform/raster/raster_fixture.h"
#include "platform/testing/test_api.h"

#include <gtest/gtest.h>

namespace raster_test {
namespace {

class GlMirrors : public ::testing::Test {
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

TEST_F(GlMirrors, TrackedMemoryIsUploadedWhenItsVersionChanges) {
    Image texture(1, 1, PixelFormat::X8R8G8B8);
    texture.Set(0, 0, 0x112233);
    texture.view.contents = 1;
    EXPECT_EQ(Sampled(texture.view), 0x112233u);
    texture.Set(0, 0, 0x445566);
    EXPECT_EQ(Sampled(texture.view), 0x112233u) << "the same version keeps the mirror";
    texture.view.contents = 2;
    EXPECT_EQ(Sampled(texture.view), 0x445566u);
}

TEST_F(GlMirrors, ForgottenMemoryMeetsNoOldMirror) {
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

TEST_F(GlMirrors, UntrackedTargetsKeepWhatTheProcessorWroteBetweenDraws) {
    Image image(4, 1, PixelFormat::R5G6B5);
    Quad(DefaultState(), TargetOf(image), 0, 0, 2, 1, 0xFFFF0000);
    image.Set(3, 0, 0x001F);
    Quad(DefaultState(), TargetOf(image), 1, 0, 2, 1, 0xFF00FF00);
    EXPECT_EQ(image.Raw(0, 0), 0xF800u);
    EXPECT_EQ(image.Raw(1, 0), 0x07E0u);
    EXPECT_EQ(image.Raw(2, 0), 0u);
    EXPECT_EQ(image.Raw(3, 0), 0x001Fu);
}

TEST_F(GlMirrors, ProcessorWritesAfterAFinishSurviveTheNextFinish) {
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

TEST_F(GlMirrors, ADepthBufferWithoutAGlFormIsLoggedAndNotDrawnInto) {
    // 15 bits of z and a stencil bit: GL keeps a stencil only beside 24 bits.
    Image image(2, 2, PixelFormat::X8R8G8B8);
    raster_test::Depth depth(2, 2, 2, 0x7FFF, 0x8000);
    RasterState state = DefaultState();
    state.zEnable = true;
    platform::test::ClearDebugOutput();
    Quad(state, TargetOf(image, &depth), 0, 0, 2, 2);
    EXPECT_EQ(image.At(1, 1), 0u);
    EXPECT_NE(platform::test::DebugOutput().find(
                  "bobling GL: a depth buffer with z mask 0x00007FFF and stencil mask 0x00008000 "
                  "has no GL form\n"),
              std::string::npos)
        << platform::test::DebugOutput();
}

TEST_F(GlMirrors, DrawingGoesOnAfterARelease) {
    Image image(2, 2, PixelFormat::X8R8G8B8);
    Quad(DefaultState(), TargetOf(image), 0, 0, 2, 2, 0xFF102030);
    gl::ReleaseAll();
    Quad(DefaultState(), TargetOf(image), 0, 0, 1, 2, 0xFF405060);
    EXPECT_EQ(image.At(0, 0), 0x405060u);
    EXPECT_EQ(image.At(1, 0), 0x102030u);
}

} // namespace
} // namespace raster_test
