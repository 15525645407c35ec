// Cooperative levels and display modes: the window's transitions and the
// messages they send, and the combinations that are refused.
#include "platform/host/host.h"
#include "platform/machine/machine_profile.h"

#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

using CooperativeLevelTest = DirectDrawTest;

bool HasSize(int width, int height) {
    for (const SeenMessage &m : SeenMessages())
        if (m.message == WM_SIZE && LOWORD(m.lParam) == width && HIWORD(m.lParam) == height)
            return true;
    return false;
}

TEST_F(CooperativeLevelTest, FullScreenCoversTheDesktopAndNormalGivesItBack) {
    HWND window = MakeWindow(100, 100, 320, 240);
    CreateDirectDraw();

    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    // The size message has arrived before the call returned.
    EXPECT_TRUE(HasSize(1024, 768));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 1024);
    EXPECT_EQ(client.bottom, 768);

    ASSERT_EQ(directDraw_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    platform::host::ClientPixels pixels = platform::host::WindowClientPixels(window);
    EXPECT_EQ(pixels.width, 640);
    EXPECT_EQ(pixels.height, 480);
    DDSURFACEDESC2 mode = EmptyDesc();
    ASSERT_EQ(directDraw_->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.dwWidth, 640u);
    EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 16u);
    EXPECT_EQ(directDraw_->TestCooperativeLevel(), DD_OK);

    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(platform::host::WindowClientPixels(window).width, 1024);
    ASSERT_EQ(directDraw_->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.dwWidth, 1024u);
    EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 32u);
    // The program puts its window back itself, with the style it had.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CAPTION,
              static_cast<DWORD>(WS_CAPTION));
    EXPECT_EQ(directDraw_->TestCooperativeLevel(), DD_OK);
    DestroyWindow(window);
}

// A listed mode or a desktop larger than any surface can be is refused with
// DirectDraw's own errors before anything is allocated for it.
TEST_F(CooperativeLevelTest, ModesAndDesktopsBeyondTheSurfaceLimitAreRefused) {
    platform::DriverProfile driver = DriverWithMemory(64u << 20);
    driver.modesGiven = true;
    driver.modes = {{640, 480, 16}, {100000, 100000, 16}, {8193, 600, 16}};
    UseMachine({driver});
    HWND window = MakeWindow(100, 100, 320, 240);
    CreateDirectDraw();
    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(directDraw_->SetDisplayMode(100000, 100000, 16, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(directDraw_->SetDisplayMode(8193, 600, 16, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(platform::host::WindowClientPixels(window).width, 1024);
    EXPECT_EQ(directDraw_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);

    // A window's primary surface is the whole desktop.
    platform::SetProfileDesktop(8193, 100000, 32);
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7 *primary = nullptr;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &primary, nullptr), DDERR_OUTOFMEMORY);
    EXPECT_EQ(primary, nullptr);
    DestroyWindow(window);
}

// A menu opened in full screen on a driver that cannot render in a window
// drops to DDSCL_NORMAL and back: the mode comes back with exclusive mode and
// the surfaces, lost meanwhile, can be restored.
TEST_F(CooperativeLevelTest, TheModeComesBackWithExclusiveMode) {
    HWND window = MakeWindow(100, 100, 320, 240);
    CreateDirectDraw();
    IDirectDrawSurface7 *front = CreateFullScreenChain(window, 1, 16);
    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(platform::host::WindowClientPixels(window).width, 1024);
    EXPECT_EQ(front->IsLost(), DDERR_SURFACELOST);

    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(platform::host::WindowClientPixels(window).width, 640);
    ASSERT_EQ(front->Restore(), DD_OK);
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);

    // RestoreDisplayMode forgets the mode.
    ASSERT_EQ(directDraw_->RestoreDisplayMode(), DD_OK);
    EXPECT_EQ(platform::host::WindowClientPixels(window).width, 1024);
    EXPECT_EQ(front->Release(), 0u);
    DestroyWindow(window);
}

TEST_F(CooperativeLevelTest, RefusesBadLevelsAndModes) {
    HWND window = MakeWindow(100, 100, 320, 240);
    CreateDirectDraw();
    struct Case {
        const char *name;
        HWND window;
        DWORD flags;
        HRESULT expected;
    };
    const Case cases[] = {
        {"exclusive without full screen", window, DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
        {"full screen without exclusive", window, DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
        {"normal and exclusive", window, DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN,
         DDERR_INVALIDPARAMS},
        {"no level", window, 0, DDERR_INVALIDPARAMS},
        {"exclusive without a window", nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN,
         DDERR_INVALIDPARAMS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(directDraw_->SetCooperativeLevel(c.window, c.flags), c.expected);
    }
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7 *surface = nullptr;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(directDraw_->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOCOOPERATIVELEVELSET);

    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(directDraw_->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
    // A flipping chain needs exclusive mode.
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &surface, nullptr), DDERR_NOEXCLUSIVEMODE);

    ASSERT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(directDraw_->SetDisplayMode(1280, 1024, 16, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(directDraw_->SetDisplayMode(640, 480, 24, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(directDraw_->SetDisplayMode(640, 480, 16, 0, 0x80), DDERR_INVALIDPARAMS);
    // A second object cannot take exclusive mode while the first has it.
    void *object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    auto *other = static_cast<IDirectDraw7 *>(object);
    EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_EXCLUSIVEMODEALREADYSET);
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(directDraw_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    EXPECT_EQ(directDraw_->WaitForVerticalBlank(0, nullptr), DDERR_INVALIDPARAMS);
    DestroyWindow(window);
}

} // namespace
} // namespace ddraw_test
