// The HAL device's scenes stay on the GPU: what it drew reaches a surface's
// memory only when the processor touches that memory (a lock, a blit, a
// Load), and only that memory; a window shows a frame blitted to the primary
// from the GPU.
#include "d3d_fixture.h"
#include "platform/d3d/gl/renderer.h"
#include "platform/d3d/raster/workers.h"
#include "platform/host/gl_context.h"
#include "platform/host/host.h"
#include "platform/testing/test_api.h"
#include "tests/support/scoped_environment.h"

#include <cstring>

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

// Writes `value` into the width x height pixels at the corner of the
// rectangle, through a lock of the rectangle with these flags.
void WriteThroughLock(IDirectDrawSurface7 *surface, RECT rect, DWORD flags, int width, int height,
                      uint32_t value) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(surface->Lock(&rect, &desc, DDLOCK_WAIT | flags, nullptr), DD_OK);
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = static_cast<uint8_t *>(desc.lpSurface) + y * desc.lPitch;
        for (int x = 0; x < width; ++x)
            std::memcpy(row + x * bytes, &value, static_cast<size_t>(bytes));
    }
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
}

// A write-only lock of video memory reads nothing back: the GPU's picture
// stays the whole picture and takes what was written. System memory is read
// back, so that what the lock does not write is kept.
TEST_P(GlReadBack, AWriteOnlyLockKeepsTheGpuPictureAroundWhatItWrote) {
    using platform::d3d::gl::ReadBacksSoFar;
    const struct {
        PixelFormat format;
        uint32_t red, green, blue, mask;
        DWORD memory;
    } cases[] = {
        {PixelFormat::X8R8G8B8, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, DDSCAPS_VIDEOMEMORY},
        {PixelFormat::R5G6B5, 0xF800, 0x07E0, 0x001F, 0xFFFF, DDSCAPS_VIDEOMEMORY},
        {PixelFormat::X8R8G8B8, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, DDSCAPS_SYSTEMMEMORY},
    };
    const DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    for (const auto &c : cases) {
        const bool video = c.memory == DDSCAPS_VIDEOMEMORY;
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format)
                                        << (video ? " in video memory" : " in system memory"));
        UseMachine({test_support::DriverWithOpenGlHal()});
        CreateDevice(KnownFormat(c.format), &z, c.memory);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
                  D3D_OK);
        QuadScene(0xFFFF0000, 32, 32);
        const uint64_t before = ReadBacksSoFar();
        // Blue into part of a rectangle of the target, the nearest depth into
        // the left columns of a rectangle of the z-buffer.
        WriteThroughLock(target_, RECT{8, 8, 24, 24}, DDLOCK_WRITEONLY, 8, 8, c.blue);
        WriteThroughLock(zBuffer_, RECT{0, 0, 16, 32}, DDLOCK_WRITEONLY, 8, 32, 0);
        EXPECT_EQ(ReadBacksSoFar(), before + (video ? 0 : 2));

        EXPECT_EQ(PixelAt(target_, 2, 2) & c.mask, c.red) << "the scene outside the rectangle";
        EXPECT_EQ(PixelAt(target_, 28, 28) & c.mask, c.red);
        EXPECT_EQ(PixelAt(target_, 10, 10) & c.mask, c.blue) << "what the lock wrote";
        if (!video) {
            EXPECT_EQ(PixelAt(target_, 20, 20) & c.mask, c.red) << "what it did not write";
        }
        // The scene's depth is 0.5: a green scene at that depth covers all
        // but the columns whose depth was written nearer.
        QuadScene(0xFF00FF00, 32, 32);
        EXPECT_EQ(PixelAt(target_, 2, 20) & c.mask, c.red);
        EXPECT_EQ(PixelAt(target_, 28, 20) & c.mask, c.green);
        EXPECT_EQ(PixelAt(zBuffer_, 2, 20), 0u);
        EXPECT_NE(PixelAt(zBuffer_, 28, 20), 0u);
    }
}

TEST_P(GlReadBack, AWriteOnlyLockOfMemoryInStepIsUploadedWhole) {
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8), nullptr, DDSCAPS_VIDEOMEMORY);
    QuadScene(0xFFFF0000, 32, 32);
    EXPECT_EQ(PixelAt(target_, 20, 20) & 0xFFFFFF, 0xFF0000u) << "read back: in step";
    WriteThroughLock(target_, RECT{0, 0, 32, 32}, DDLOCK_WRITEONLY, 32, 32, 0xFF0000FF);
    QuadScene(0xFF00FF00, 8, 8);
    EXPECT_EQ(PixelAt(target_, 2, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(target_, 20, 20) & 0xFFFFFF, 0x0000FFu) << "the scene drew over the writes";
}

// A software device drawing into memory whose newer picture the GPU holds
// (the HAL device is alive and drew last) draws over that picture: in the
// target, in the z-buffer it tests against and in the texture it samples.
TEST_P(GlReadBack, ASoftwareDeviceDrawsOverWhatALiveHalDeviceDrew) {
    const DDPIXELFORMAT format = KnownFormat(PixelFormat::X8R8G8B8);
    const DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    CreateDevice(format, &z);
    IDirect3DDevice7 *software = nullptr;
    ASSERT_EQ(direct3D_->CreateDevice(IID_IDirect3DRGBDevice, target_, &software), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    QuadScene(0xFFFF0000, 32, 32); // red at depth 0.5

    // A green corner at the same depth passes the HAL's depth (LESSEQUAL).
    const auto quad = [](IDirect3DDevice7 *device, D3DCOLOR colour, float size) {
        D3DTLVERTEX v[4] = {Vertex(0, 0, colour, 0, 0), Vertex(size, 0, colour, 1, 0),
                            Vertex(0, size, colour, 0, 1), Vertex(size, size, colour, 1, 1)};
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
    };
    quad(software, 0xFF00FF00, 8);
    EXPECT_EQ(PixelAt(target_, 2, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(target_, 20, 20) & 0xFFFFFF, 0xFF0000u);

    // A software device on another target samples the HAL's next picture.
    QuadScene(0xFF0000FF, 32, 32);
    IDirectDrawSurface7 *other = CreateSurface(
        32, 32, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY, format);
    IDirect3DDevice7 *sampler = nullptr;
    ASSERT_EQ(direct3D_->CreateDevice(IID_IDirect3DRGBDevice, other, &sampler), D3D_OK);
    ASSERT_EQ(sampler->SetTexture(0, target_), D3D_OK);
    quad(sampler, 0xFFFFFFFF, 32);
    EXPECT_EQ(PixelAt(other, 20, 20) & 0xFFFFFF, 0x0000FFu);
    sampler->Release();
    other->Release();
    software->Release();
}

// A HAL scene drawn while a software scene on the same target is still
// queued draws over what that scene queued.
TEST_P(GlReadBack, AHalSceneDrawsOverWhatASoftwareSceneQueued) {
    const int threads = platform::d3d::raster::WorkerThreads();
    platform::d3d::raster::SetWorkerThreads(2); // the software scene is queued
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    IDirect3DDevice7 *software = nullptr;
    ASSERT_EQ(direct3D_->CreateDevice(IID_IDirect3DRGBDevice, target_, &software), D3D_OK);
    const auto quad = [](IDirect3DDevice7 *device, D3DCOLOR colour, float left) {
        D3DTLVERTEX v[4] = {Vertex(left, 0, colour), Vertex(left + 16, 0, colour),
                            Vertex(left, 32, colour), Vertex(left + 16, 32, colour)};
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0), D3D_OK);
    };
    ASSERT_EQ(software->BeginScene(), D3D_OK);
    quad(software, 0xFF00FF00, 0);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    quad(device_, 0xFFFF0000, 16);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(software->EndScene(), D3D_OK);
    EXPECT_EQ(PixelAt(target_, 2, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(target_, 20, 20) & 0xFFFFFF, 0xFF0000u);
    software->Release();
    platform::d3d::raster::SetWorkerThreads(threads);
}

// A 32-bit target sampled by the scene that draws into it is copied into its
// texture on the GPU, not through its memory.
TEST_P(GlReadBack, ASceneSamplingItsTargetReadsNothingBack) {
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    const uint64_t before = platform::d3d::gl::ReadBacksSoFar();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->SetTexture(0, target_), D3D_OK);
    TexelPerPixelQuad(0xFF808080);
    TexelPerPixelQuad(0xFF808080);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(platform::d3d::gl::ReadBacksSoFar(), before);
    EXPECT_EQ(PixelAt(target_, 5, 5) & 0xFFFFFF, 0x404040u);
}

// When the host's context ends, what the GPU drew reaches its memory and the
// renderer forgets its objects: a scene after that draws with a new context.
TEST_P(GlReadBack, ScenesGoOnAfterTheContextEnds) {
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    QuadScene(0xFFFF0000, 32, 32);
    platform::host::DestroyGlContext();
    EXPECT_FALSE(platform::host::GlContextExists());
    EXPECT_EQ(PixelAt(target_, 20, 20) & 0xFFFFFF, 0xFF0000u);
    QuadScene(0xFF00FF00, 8, 8);
    EXPECT_EQ(PixelAt(target_, 2, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(target_, 20, 20) & 0xFFFFFF, 0xFF0000u);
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
