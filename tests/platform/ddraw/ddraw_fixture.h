// A small machine for the DirectDraw tests: a 1024x768x32 desktop, one
// driver with a video-memory budget the test chooses, and a window whose
// size and move messages are recorded.
#pragma once

#include "platform/testing/test_api.h"
#include "tests/support/pixel_formats.h"

#include <ddraw.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ddraw_test {

using test_support::DepthFormat;
using test_support::KnownFormat;
using test_support::PixelFormat;

struct SeenMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs the machine: the desktop above plus the given drivers.
    void UseMachine(std::vector<platform::DriverProfile> drivers,
                    std::vector<platform::FailureRule> failures = {});
    static platform::DriverProfile DriverWithMemory(DWORD videoMemory, DWORD zBufferMemory = 0);

    // A visible window with the given client size at (x, y) on the desktop.
    HWND MakeWindow(int x, int y, int width, int height);
    IDirectDraw7 *CreateDirectDraw(GUID *guid = nullptr);
    // Full screen with a flipping chain of the given back buffers in 640x480xbpp.
    IDirectDrawSurface7 *CreateFullScreenChain(HWND window, DWORD backBuffers, DWORD bpp);
    IDirectDrawSurface7 *CreatePlain(DWORD width, DWORD height, DWORD memoryCaps,
                                     const DDPIXELFORMAT *format = nullptr);

    // Fills or reads the whole surface with one raw pixel value.
    static void Fill(IDirectDrawSurface7 *surface, uint32_t value);
    static uint32_t PixelAt(IDirectDrawSurface7 *surface, int x, int y);
    static DDSURFACEDESC2 EmptyDesc();

    IDirectDraw7 *directDraw_ = nullptr;
};

// WM_SIZE, WM_MOVE and WM_DISPLAYCHANGE received by test windows since
// MakeWindow.
std::vector<SeenMessage> &SeenMessages();

} // namespace ddraw_test
