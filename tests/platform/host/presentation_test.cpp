// The client pixels of a window through size changes and an emulated
// full-screen mode, and the mapping of mouse positions back through the
// full-screen scaling.
#include "platform/host/host.h"
#include "platform/host/window.h"
#include "platform/window_test_support.h"

#include <gtest/gtest.h>

namespace {

using ClientPixels = test_support::SmallWindowTest;

TEST_F(ClientPixels, KeepTheirContentWhenTheWindowGrows) {
    platform::host::ClientPixels before = platform::host::WindowClientPixels(window);
    ASSERT_EQ(before.width, 100);
    ASSERT_EQ(before.height, 80);
    before.pixels[5 * before.pitch + 7] = 0xABCDEF;

    SetWindowPos(window, nullptr, 0, 0, 200, 120, SWP_NOMOVE | SWP_NOZORDER);
    platform::host::ClientPixels after = platform::host::WindowClientPixels(window);
    EXPECT_EQ(after.width, 200);
    EXPECT_EQ(after.height, 120);
    EXPECT_EQ(after.pixels[5 * after.pitch + 7], 0xABCDEFu);
    EXPECT_EQ(after.pixels[100 * after.pitch + 150], 0u);
    platform::host::PresentWindow(window);
}

TEST_F(ClientPixels, EmulatedModeHasTheModeSizeAndIsScaledWithBars) {
    // The offscreen desktop is 1024 x 768; a 800 x 400 mode fills its width
    // and is 512 high, centred between bars of 128 above and below.
    platform::host::SetEmulatedMode(window, 800, 400);
    platform::host::ClientPixels client = platform::host::WindowClientPixels(window);
    EXPECT_EQ(client.width, 800);
    EXPECT_EQ(client.height, 400);
    RECT rect;
    GetClientRect(window, &rect);
    EXPECT_EQ(rect.right, 800);
    EXPECT_EQ(rect.bottom, 400);

    test_support::ExpectClientPoints(window, {
                                                 {0, 128, true, 0, 0},
                                                 {512, 384, true, 400, 200},
                                                 {1023, 639, true, 799, 399},
                                                 {10, 100, false, 0, 0},
                                                 {10, 640, false, 0, 0},
                                             });
    platform::host::PresentWindow(window);

    platform::host::ClearEmulatedMode(window);
    client = platform::host::WindowClientPixels(window);
    EXPECT_EQ(client.width, 100);
    EXPECT_EQ(client.height, 80);
}

TEST(Host, OffscreenHasNoDisplayButAPrimaryMonitor) {
    platform::test::Reset();
    EXPECT_FALSE(platform::host::HasDisplay());
    auto monitors = platform::host::Monitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_GT(monitors[0].width, 0);
    platform::host::WaitForVerticalBlank(); // returns at once without a display
}

} // namespace
