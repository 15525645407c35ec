/*
 * Gives each DirectDraw test a fresh simulated machine, then helps it build windows, devices and
 * surfaces and look at raw pixels. SetUp installs a default machine but creates no DirectDraw
 * object, so a test can still replace the machine before calling CreateDirectDraw. The surface
 * helpers work through directDraw_ and need it to exist. Windows made here log their size, move
 * and display changes in one shared list, which is emptied in SetUp and after each window is
 * shown.
 */
#include "ddraw_fixture.h"

#include <cstring>

namespace ddraw_test {

// The list is shared by the window procedure, the fixture and the tests; returning a reference
// lets them append to it and clear it in place.
std::vector<SeenMessage> &SeenMessages() {
    static std::vector<SeenMessage> seen;
    return seen;
}

namespace {

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE || message == WM_MOVE || message == WM_DISPLAYCHANGE)
        SeenMessages().push_back({message, wParam, lParam});
    // Recorded messages are passed on too, because the default handling is what produces WM_SIZE
    // and WM_MOVE from a position change.
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

void DirectDrawTest::SetUp() {
    platform::test::Reset();
    SeenMessages().clear();
    UseMachine({DriverWithMemory(64u << 20)});
}

void DirectDrawTest::TearDown() {
    // A test may never create the object. If it did, a count other than zero means that something
    // still holds a reference.
    if (directDraw_) {
        EXPECT_EQ(directDraw_->Release(), 0u);
    }
    directDraw_ = nullptr;
    platform::test::Reset();
}

void DirectDrawTest::UseMachine(std::vector<platform::DriverProfile> drivers,
                                std::vector<platform::FailureRule> failures) {
    platform::MachineProfile profile;
    // Tests compare against this desktop size and depth in literal numbers, so a change here
    // breaks them.
    profile.desktopWidth = 1024;
    profile.desktopHeight = 768;
    profile.desktopBpp = 32;
    profile.drivers = std::move(drivers);
    profile.failures = std::move(failures);
    platform::test::UseProfile(profile);
}

platform::DriverProfile DirectDrawTest::DriverWithMemory(DWORD videoMemory, DWORD zBufferMemory) {
    platform::DriverProfile driver;
    driver.videoMemory = videoMemory;
    driver.zBufferMemory = zBufferMemory;
    return driver;
}

HWND DirectDrawTest::MakeWindow(int x, int y, int width, int height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "DirectDrawTestClass";
    // The result is ignored because a test may make several windows, and the class name is already
    // registered after the first.
    RegisterClassA(&windowClass);
    RECT frame{x, y, x + width, y + height};
    // Grows the wanted client rectangle by the borders and caption, so that the client area itself
    // ends up at x,y with the given size.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExA(0, "DirectDrawTestClass", "test", WS_OVERLAPPEDWINDOW, frame.left,
                                  frame.top, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    // Drops the messages from creating and showing the window, leaving only those the test causes.
    SeenMessages().clear();
    return window;
}

IDirectDraw7 *DirectDrawTest::CreateDirectDraw(GUID *guid) {
    void *object = nullptr;
    EXPECT_EQ(DirectDrawCreateEx(guid, &object, IID_IDirectDraw7, nullptr), DD_OK);
    // The fixture owns this one reference and TearDown releases it, so call this once per test.
    directDraw_ = static_cast<IDirectDraw7 *>(object);
    return directDraw_;
}

IDirectDrawSurface7 *DirectDrawTest::CreateFullScreenChain(HWND window, DWORD backBuffers,
                                                           DWORD bpp) {
    // The order matters: SetDisplayMode needs exclusive mode, and the chain takes its size and
    // depth from the mode. The caller releases the returned primary, and its back buffers go with
    // it.
    EXPECT_EQ(directDraw_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(directDraw_->SetDisplayMode(640, 480, bpp, 0, 0), DD_OK);
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = backBuffers;
    desc.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    IDirectDrawSurface7 *primary = nullptr;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &primary, nullptr), DD_OK);
    return primary;
}

IDirectDrawSurface7 *DirectDrawTest::CreatePlain(DWORD width, DWORD height, DWORD memoryCaps,
                                                 const DDPIXELFORMAT *format) {
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (format ? DDSD_PIXELFORMAT : 0);
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memoryCaps;
    if (format)
        desc.ddpfPixelFormat = *format;
    IDirectDrawSurface7 *surface = nullptr;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
}

DDSURFACEDESC2 DirectDrawTest::EmptyDesc() {
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    // DirectDraw checks dwSize to recognise the structure, so a zeroed one is not enough.
    desc.dwSize = sizeof desc;
    return desc;
}

// The value is raw and in the surface's own format. Only its low bytes are copied: at 16 bits,
// 0xF800 is stored as the two bytes 00 F8.
void DirectDrawTest::Fill(IDirectDrawSurface7 *surface, uint32_t value) {
    DDSURFACEDESC2 desc = EmptyDesc();
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x)
            std::memcpy(static_cast<uint8_t *>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                        &value, static_cast<size_t>(bytes));
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
}

// Returns the raw pixel without conversion, or 0xDEADBEEF if the lock fails.
uint32_t DirectDrawTest::PixelAt(IDirectDrawSurface7 *surface, int x, int y) {
    DDSURFACEDESC2 desc = EmptyDesc();
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
        return 0xDEADBEEF;
    int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    // Starts at zero so that the upper half stays clear when a 16-bit pixel fills only two bytes.
    uint32_t value = 0;
    std::memcpy(&value, static_cast<uint8_t *>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                static_cast<size_t>(bytes));
    surface->Unlock(nullptr);
    return value;
}

} // namespace ddraw_test
