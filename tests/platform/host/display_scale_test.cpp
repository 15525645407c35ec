// The display's scale factor from the desktop's resources and the
// environment, and a window on a desktop twice as dense: magnified on the
// desktop while the program keeps its own pixels, the mouse mapped back.
#include "platform/host/display_scale.h"
#include "platform/host/events.h"
#include "platform/host/host.h"
#include "platform/host/window.h"
#include "platform/window_test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using platform::host::ScaleOfResources;
using platform::host::ScaleOfSetting;

TEST(DisplayScale, ComesFromXftDpiRoundedToAWholeFactor) {
    struct Case {
        const char *resources;
        int scale;
    } cases[] = {
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t192\n", 2},
        {"Xft.antialias:\t1\nXft.dpi:\t288\nXft.hinting:\t1\n", 3},
        {"Xft.dpi: 120", 1},      // 1.25
        {"Xft.dpi:\t144\n", 2},   // 1.5: halves up
        {"Xft.dpi:\t191.5\n", 2}, // desktops may write a fraction
        {"Xft.dpi:\t9600\n", 8},  // held at the largest factor
        {"Xft.dpi:\t0\n", 1},
        {"Xft.dpi:\tlarge\n", 1},
        {"*dpi:\t192\nXcursor.size:\t48\n", 1}, // only Xft.dpi counts
        {"", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScaleOfResources(c.resources), c.scale) << c.resources;
}

TEST(DisplayScale, TheEnvironmentNamesAWholeFactorFromOneToEight) {
    EXPECT_EQ(ScaleOfSetting("2"), 2);
    EXPECT_EQ(ScaleOfSetting("8"), 8);
    for (const char *refused : {"0", "9", "1.5", "2x", "", "-2"})
        EXPECT_EQ(ScaleOfSetting(refused), 0) << refused;
    EXPECT_EQ(ScaleOfSetting(nullptr), 0);
}

class ScaledWindow : public test_support::SmallWindowTest {
protected:
    ScaledWindow() : SmallWindowTest(2) {}
    SDL_Window *Sdl() { return SDL_GetWindowFromID(platform::host::SdlIdOfWindow(window)); }
};

TEST_F(ScaledWindow, IsMagnifiedOnTheDesktopWhileTheProgramKeepsItsPixels) {
    int width = 0, height = 0;
    SDL_GetWindowSize(Sdl(), &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 160);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 80);
    EXPECT_EQ(platform::host::WindowClientPixels(window).width, 100);

    // The desktop is the program's in its own pixels too.
    platform::host::Desktop desktop = platform::host::PrimaryDesktop();
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    EXPECT_EQ(desktop.width, bounds.w / 2);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), bounds.h / 2);

    // A resize by the user reaches the program in its pixels.
    platform::host::PushWindowEvent(window, platform::host::EventKind::Resized, 300, 200);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 100);
    SDL_GetWindowSize(Sdl(), &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
}

TEST_F(ScaledWindow, MousePositionsAreMappedBackToProgramPixels) {
    test_support::ExpectClientPoints(window, {
                                                 {0, 0, true, 0, 0},
                                                 {1, 1, true, 0, 0},
                                                 {2, 3, true, 1, 1},
                                                 {199, 159, true, 99, 79},
                                                 {200, 10, false, 0, 0},
                                             });
    int x = -1, y = -1;
    ASSERT_TRUE(platform::host::MenuPointFromWindowPoint(window, 41, 39, &x, &y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 19);
}

} // namespace
