// The HAL device's scenes stay on the GPU: what it drew reaches a surface's
// memory only when the processor touches that memory (a lock, a blit, a
// Load), and only that memory; a window shows a frame blitted to the primary
// from the GPU.
#include "d3d_fixture.h"
#include "platform/d3d/gl/renderer.h"
#include "platform/host/gl_context.h"
#include "platform/host/host.h"
#include "platform/testing/test_api.h"
#include "tests/support/scoped_environment.h"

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

// A shown window made to show GL pictures; null (with a failure) otherwise.
HWND GlWindow(DWORD style, int width, int height) {
    test_support::ScopedEnvironment glWindows("BOBLING_HARDWARE_DEVICES", "1");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "GlReadBackTestClass";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "GlReadBackTestClass", "test", style, 0, 0, width, height,
                                  nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr)
        return nullptr;
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(platform::host::WindowShowsGlPictures(window));
    return window;
}

// The colour the window shows at a client pixel (under the menu strip, at
// scale 1).
uint32_t ShownAt(HWND window, int x, int y) {
    uint32_t colour = 0xFFFFFFFF;
    EXPECT_TRUE(platform::test::GlWindowPixel(
        window, x, platform::test::MenuStripHeight(window) + y, &colour));
    return colour;
}

TEST_P(GlReadBack, AWindowShowsAFrameBlittedToThePrimaryFromTheGpu) {
    HWND window = GlWindow(WS_OVERLAPPEDWINDOW, 100, 80);
    ASSERT_NE(window, nullptr);
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7 *primary = nullptr;
    ASSERT_EQ(directDraw_->CreateSurface(&desc, &primary, nullptr), DD_OK);
    IDirectDrawClipper *clipper = nullptr;
    ASSERT_EQ(directDraw_->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper), DD_OK);

    // A red frame with a green corner, blitted under the client's corner.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    QuadScene(0xFFFF0000, 32, 32);
    QuadScene(0xFF00FF00, 8, 8);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT under{origin.x, origin.y, origin.x + 32, origin.y + 32};
    const uint64_t before = platform::d3d::gl::ReadBacksSoFar();
    platform::host::SetSwapWaitsForRefresh(window, true); // as a flip left it
    ASSERT_EQ(primary->Blt(&under, target_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(platform::d3d::gl::ReadBacksSoFar(), before) << "shown without a read-back";
    EXPECT_EQ(platform::host::SwapIntervalAskedFor(window), 0)
        << "a blit is swapped at once: a program that wants the refresh waits for it";
    EXPECT_EQ(ShownAt(window, 2, 2), 0x00FF00u);
    EXPECT_EQ(ShownAt(window, 20, 20), 0xFF0000u);
    EXPECT_EQ(ShownAt(window, 50, 40), 0u) << "the primary's own black beyond the frame";

    // The primary's memory gets the frame when the processor reads it.
    EXPECT_EQ(PixelAt(primary, origin.x + 2, origin.y + 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(primary, origin.x + 20, origin.y + 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(platform::d3d::gl::ReadBacksSoFar(), before + 1);
    clipper->Release();
    primary->Release();
    ReleaseAll();
    DestroyWindow(window);
}

TEST_P(GlReadBack, AFlipShowsTheFrontBufferFromTheGpu) {
    // The offscreen driver's drawable keeps the size it is made with: the
    // window is a pop-up as large as the desktop, which 640x480 fills.
    HWND window = GlWindow(WS_POPUP, 1024, 768);
    ASSERT_NE(window, nullptr);
    IDirectDrawSurface7 *front = FullScreenChain(window);
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(direct3D_->CreateDevice(deviceGuid_, target_, &device_), D3D_OK);

    // A red frame with a green top-left quarter.
    QuadScene(0xFFFF0000, 640, 480);
    QuadScene(0xFF00FF00, 320, 240);
    const uint64_t before = platform::d3d::gl::ReadBacksSoFar();
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(platform::d3d::gl::ReadBacksSoFar(), before) << "shown without a read-back";
    EXPECT_EQ(ShownAt(window, 100, 100), 0x00FF00u);
    EXPECT_EQ(ShownAt(window, 800, 600), 0xFF0000u);
    EXPECT_EQ(PixelAt(front, 100, 100) & 0xFFFFFF, 0x00FF00u) << "a lock reads the front back";
    EXPECT_EQ(PixelAt(front, 500, 400) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(platform::d3d::gl::ReadBacksSoFar(), before + 1);

    ReleaseAll(); // the device and the back buffer before the chain
    EXPECT_EQ(front->Release(), 0u);
    DestroyWindow(window);
}

// A flip's picture is swapped with the display's next refresh; with
// DDFLIP_NOVSYNC, on a driver that can flip without it, at once.
TEST_P(GlReadBack, AFlipsSwapWaitsForTheRefreshUnlessToldNotTo) {
    HWND window = GlWindow(WS_POPUP, 1024, 768);
    ASSERT_NE(window, nullptr);
    for (bool flipsWithoutVsync : {true, false}) {
        SCOPED_TRACE(flipsWithoutVsync ? "a driver that flips without vsync" : "one that cannot");
        platform::DriverProfile driver = test_support::DriverWithOpenGlHal();
        driver.flipNoVsync = flipsWithoutVsync;
        UseMachine({driver});
        IDirectDrawSurface7 *front = FullScreenChain(window);
        ASSERT_NE(front, nullptr);
        ASSERT_EQ(direct3D_->CreateDevice(deviceGuid_, target_, &device_), D3D_OK);
        const struct {
            DWORD flags;
            int interval;
        } flips[] = {{DDFLIP_WAIT, 1},
                     {DDFLIP_WAIT | DDFLIP_NOVSYNC, flipsWithoutVsync ? 0 : 1},
                     {DDFLIP_WAIT, 1}};
        for (const auto &flip : flips) {
            QuadScene(0xFFFF0000, 640, 480);
            const uint64_t readBacks = platform::d3d::gl::ReadBacksSoFar();
            const uint64_t shown = platform::host::PresentationCount();
            ASSERT_EQ(front->Flip(nullptr, flip.flags), DD_OK);
            EXPECT_EQ(platform::host::PresentationCount(), shown + 1);
            EXPECT_EQ(platform::d3d::gl::ReadBacksSoFar(), readBacks) << "shown from the GPU";
            EXPECT_EQ(platform::host::SwapIntervalAskedFor(window), flip.interval)
                << "flags " << flip.flags;
        }
        ReleaseAll();
        EXPECT_EQ(front->Release(), 0u);
    }
    DestroyWindow(window);
}

} // namespace
} // namespace d3d_test
