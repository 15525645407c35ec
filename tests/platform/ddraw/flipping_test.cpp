// Flipping chains: rotation with one and two back buffers, what the window
// shows after a flip, attachments and reference counts.
#include "platform/d3d/raster/workers.h"
#include "platform/host/host.h"

#include "ddraw_fixture.h"

#include <d3d.h>

namespace ddraw_test {
namespace {

using FlippingTest = DirectDrawTest;

uint32_t ClientPixel(HWND window, int x, int y) {
    platform::host::ClientPixels client = platform::host::WindowClientPixels(window);
    if (client.pixels == nullptr || x >= client.width || y >= client.height)
        return 0xDEADBEEF;
    return client.pixels[y * client.pitch + x] & 0xFFFFFF;
}

struct ChainCase {
    DWORD backBuffers;
    // Raw 16-bit values seen in the front, first and second back buffer
    // after each of two flips (the buffers start as 0xF800, 0x07E0, 0x001F).
    std::vector<uint32_t> afterFirst;
    std::vector<uint32_t> afterSecond;
};

TEST_F(FlippingTest, TheChainRotatesAndTheNewFrontIsShown) {
    const uint32_t colours[] = {0xF800, 0x07E0, 0x001F};
    const uint32_t shown[] = {0xFF0000, 0x00FF00, 0x0000FF};
    const ChainCase cases[] = {
        {1, {0x07E0, 0xF800}, {0xF800, 0x07E0}},
        {2, {0x07E0, 0x001F, 0xF800}, {0x001F, 0xF800, 0x07E0}},
    };
    HWND window = MakeWindow(50, 50, 320, 240);
    CreateDirectDraw();
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(c.backBuffers);
        IDirectDrawSurface7 *front = CreateFullScreenChain(window, c.backBuffers, 16);
        ASSERT_NE(front, nullptr);
        std::vector<IDirectDrawSurface7 *> members{front};
        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        IDirectDrawSurface7 *back = nullptr;
        ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
        members.push_back(back);
        if (c.backBuffers == 2) {
            // The first back buffer leads on to the second through DDSCAPS_FLIP.
            caps.dwCaps = DDSCAPS_FLIP;
            IDirectDrawSurface7 *second = nullptr;
            ASSERT_EQ(back->GetAttachedSurface(&caps, &second), DD_OK);
            EXPECT_NE(second, front);
            members.push_back(second);
        }
        for (size_t i = 0; i < members.size(); ++i)
            Fill(members[i], colours[i]);

        DDSURFACEDESC2 desc = EmptyDesc();
        ASSERT_EQ(front->GetSurfaceDesc(&desc), DD_OK);
        EXPECT_EQ(desc.dwBackBufferCount, c.backBuffers);
        EXPECT_EQ(desc.dwWidth, 640u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);

        ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        for (size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(PixelAt(members[i], 3, 3), c.afterFirst[i]) << "member " << i;
        EXPECT_EQ(ClientPixel(window, 639, 479), shown[1]);
        ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT | DDFLIP_NOVSYNC), DD_OK);
        for (size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(PixelAt(members[i], 3, 3), c.afterSecond[i]) << "member " << i;
        EXPECT_EQ(ClientPixel(window, 0, 0), shown[c.backBuffers == 1 ? 0 : 2]);

        // Only the front buffer flips.
        EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
        EXPECT_EQ(front->Flip(nullptr, 0x4 /*DDFLIP_EVEN*/), DDERR_INVALIDPARAMS);
        // The references we took go back to zero and the chain goes with its primary.
        for (size_t i = members.size() - 1; i > 0; --i)
            EXPECT_EQ(members[i]->Release(), 0u);
        EXPECT_EQ(front->Release(), 0u);
    }
    DestroyWindow(window);
}

// Before a menu is drawn over full screen the chain is turned until the
// front shows the memory it started with again.
TEST_F(FlippingTest, FlipToGdiSurfaceBringsBackTheFirstFrontMemory) {
    HWND window = MakeWindow(50, 50, 320, 240);
    CreateDirectDraw();
    IDirectDrawSurface7 *front = CreateFullScreenChain(window, 2, 16);
    Fill(front, 0x1111);
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_NE(PixelAt(front, 0, 0), 0x1111u);
    ASSERT_EQ(directDraw_->FlipToGDISurface(), DD_OK);
    EXPECT_EQ(PixelAt(front, 0, 0), 0x1111u);
    ASSERT_EQ(directDraw_->FlipToGDISurface(), DD_OK); // already there
    EXPECT_EQ(PixelAt(front, 0, 0), 0x1111u);
    EXPECT_EQ(front->Release(), 0u);
    // In a window GDI always draws on the desktop: nothing to do.
    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(directDraw_->FlipToGDISurface(), DD_OK);
    DestroyWindow(window);
}

TEST_F(FlippingTest, AZBufferAttachesOnceAndGoesWithItsSurface) {
    HWND window = MakeWindow(50, 50, 320, 240);
    CreateDirectDraw();
    IDirectDrawSurface7 *front = CreateFullScreenChain(window, 1, 16);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface7 *back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    DDPIXELFORMAT z = DepthFormat(16, 0xFFFF);
    IDirectDrawSurface7 *zBuffer = nullptr;
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 640;
    desc.dwHeight = 480;
    desc.ddpfPixelFormat = z;
    desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(directDraw_->CreateSurface(&desc, &zBuffer, nullptr), DD_OK);
    IDirectDrawSurface7 *small = CreatePlain(8, 8, DDSCAPS_SYSTEMMEMORY);

    EXPECT_EQ(back->AddAttachedSurface(small), DDERR_CANNOTATTACHSURFACE);
    EXPECT_EQ(back->AddAttachedSurface(nullptr), DDERR_INVALIDPARAMS);
    ASSERT_EQ(back->AddAttachedSurface(zBuffer), DD_OK);
    EXPECT_EQ(back->AddAttachedSurface(zBuffer), DDERR_SURFACEALREADYATTACHED);
    caps.dwCaps = DDSCAPS_ZBUFFER;
    IDirectDrawSurface7 *found = nullptr;
    ASSERT_EQ(back->GetAttachedSurface(&caps, &found), DD_OK);
    EXPECT_EQ(found, zBuffer);
    EXPECT_EQ(found->Release(), 2u);
    EXPECT_EQ(back->DeleteAttachedSurface(0, small), DDERR_SURFACENOTATTACHED);
    ASSERT_EQ(back->DeleteAttachedSurface(0, zBuffer), DD_OK);
    EXPECT_EQ(back->DeleteAttachedSurface(0, zBuffer), DDERR_SURFACENOTATTACHED);

    // Attached again, the z-buffer lives on through its own reference only
    // until its surface goes.
    ASSERT_EQ(back->AddAttachedSurface(zBuffer), DD_OK);
    EXPECT_EQ(zBuffer->Release(), 1u);
    EXPECT_EQ(small->Release(), 0u);
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(front->Release(), 0u);
    DestroyWindow(window);
}

TEST_F(FlippingTest, SingleBufferingShowsThePrimaryOnUnlockAndWhenAsked) {
    HWND window = MakeWindow(50, 50, 320, 240);
    CreateDirectDraw();
    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(directDraw_->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
    IDirectDrawSurface7 *primary = nullptr;
    ASSERT_EQ(directDraw_->CreateSurface(&desc, &primary, nullptr), DD_OK);
    Fill(primary, 0x00336699);
    EXPECT_EQ(ClientPixel(window, 10, 10), 0x336699u);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &primary, nullptr),
              DDERR_PRIMARYSURFACEALREADYEXISTS);
    EXPECT_EQ(primary->Release(), 0u);
    DestroyWindow(window);
}

// A scene drawn into the back buffer is still being drawn when the flip
// returns: whatever looks at the picture waits for it, and the window shows
// each flipped picture by the time the program draws on the window, rests,
// draws its next scene or flips again.
TEST_F(FlippingTest, AFlippedSceneIsShownOnceDrawn) {
    HWND window = MakeWindow(50, 50, 320, 240);
    CreateDirectDraw();
    IDirectDrawSurface7 *front = CreateFullScreenChain(window, 1, 32);
    ASSERT_NE(front, nullptr);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface7 *back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    IDirect3D7 *direct3D = nullptr;
    ASSERT_EQ(directDraw_->QueryInterface(IID_IDirect3D7, reinterpret_cast<void **>(&direct3D)),
              DD_OK);
    IDirect3DDevice7 *device = nullptr;
    ASSERT_EQ(direct3D->CreateDevice(IID_IDirect3DRGBDevice, back, &device), DD_OK);
    const int threads = platform::d3d::raster::WorkerThreads();
    // Draws a scene of one colour and flips it to the front.
    const auto flipScene = [&](D3DCOLOR colour) {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    };
    for (int workers : {1, 2}) {
        SCOPED_TRACE(workers);
        platform::d3d::raster::SetWorkerThreads(workers);

        flipScene(0xFF0000);
        HDC dc = GetDC(window);
        EXPECT_EQ(ClientPixel(window, 5, 5), 0xFF0000u) << "the window's DC draws over it";
        ReleaseDC(window, dc);
        flipScene(0x00FFFF);
        EXPECT_EQ(PixelAt(front, 5, 5) & 0xFFFFFF, 0x00FFFFu) << "a lock waits for the scene";

        flipScene(0x00FF00);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        EXPECT_EQ(ClientPixel(window, 5, 5), 0x00FF00u) << "shown before the next scene";

        flipScene(0x0000FF);
        ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(ClientPixel(window, 5, 5), 0x00FF00u) << "the front after a flip without a scene";

        flipScene(0xFFFFFF);
        MSG message;
        for (int poll = 0; poll < 3; ++poll)
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        EXPECT_EQ(ClientPixel(window, 5, 5), 0xFFFFFFu) << "shown when the program rests";
    }
    platform::d3d::raster::SetWorkerThreads(threads);
    device->Release();
    direct3D->Release();
    back->Release();
    EXPECT_EQ(front->Release(), 0u);
    DestroyWindow(window);
}

} // namespace
} // namespace ddraw_test
