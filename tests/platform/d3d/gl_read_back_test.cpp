// The HAL device's scenes stay on the GPU: what it drew reaches a surface's
// memory only when the processor touches that memory (a lock, a blit, a
// Load), and only that memory.
#include "d3d_fixture.h"
#include "platform/d3d/gl/renderer.h"

namespace d3d_test {
namespace {

class GlReadBack : public Direct3DDrawingTest {};
INSTANTIATE_TEST_SUITE_P(Renderers, GlReadBack, ::testing::Values(platform::DeviceRenderer::OpenGL),
                         RendererName);

TEST_P(GlReadBack, MemoryIsReadBackWhenTheProcessorTouchesIt) {
    using platform::d3d::gl::ReadBacksSoFar;
    const DDPIXELFORMAT format = KnownFormat(PixelFormat::X8R8G8B8);
    const DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    CreateDevice(format, &z);
    IDirectDrawSurface7 *copy = CreateSurface(32, 32, DDSCAPS_OFFSCREENPLAIN, format);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    const uint64_t before = ReadBacksSoFar();
    QuadScene(0xFFFF0000, 32, 32);
    EXPECT_EQ(ReadBacksSoFar(), before) << "the end of a scene reads nothing back";

    EXPECT_EQ(PixelAt(target_, 3, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(ReadBacksSoFar(), before + 1) << "the target alone, not its z-buffer";
    ASSERT_EQ(copy->Blt(nullptr, target_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(PixelAt(copy, 3, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(ReadBacksSoFar(), before + 1) << "memory in step with the GPU is not read again";
    EXPECT_NE(PixelAt(zBuffer_, 3, 3), 0xFFFFu) << "the scene's depth";
    EXPECT_EQ(ReadBacksSoFar(), before + 2);

    // The next scene reaches a blit's source and a Load's source unlocked.
    QuadScene(0xFF00FF00, 32, 32);
    ASSERT_EQ(copy->Blt(nullptr, target_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(PixelAt(copy, 3, 3) & 0xFFFFFF, 0x00FF00u);
    QuadScene(0xFF0000FF, 32, 32);
    ASSERT_EQ(device_->Load(copy, nullptr, target_, nullptr, 0), D3D_OK);
    EXPECT_EQ(PixelAt(copy, 3, 3) & 0xFFFFFF, 0x0000FFu);
    copy->Release();
}

} // namespace
} // namespace d3d_test
