// Program pixels to desktop pixels and back: a rectangle of the program's
// maps onto exactly the desktop pixels that show it, so that a confined
// pointer reaches the whole picture and a click lands on the pixel it sees.
#include "platform/host/pixel_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::host::FitWithAspect;
using platform::host::Magnified;
using platform::host::PictureScaling;

std::string Text(const RECT &rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " - " +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// The program point an output point shows, "outside" off the picture.
std::string Shown(const PictureScaling &scaling, int x, int y) {
    int px = -1, py = -1;
    if (!scaling.ProgramPoint(x, y, &px, &py))
        return "outside";
    return std::to_string(px) + "," + std::to_string(py);
}

TEST(PixelMapping, ProgramRectanglesMapOntoTheDesktopAndBack) {
    struct Case {
        const char *what;
        PictureScaling scaling;
        RECT program;
        RECT desktop;
    } cases[] = {
        {"a 640x480 mode on 1280x1024: the whole mode, bars above and below",
         FitWithAspect(640, 480, 1280, 1024),
         {0, 0, 640, 480},
         {0, 32, 1280, 992}},
        {"the same mode on 1920x1080: bars left and right",
         FitWithAspect(640, 480, 1920, 1080),
         {0, 0, 640, 480},
         {240, 0, 1680, 1080}},
        {"a part of the mode",
         FitWithAspect(640, 480, 1280, 1024),
         {10, 20, 30, 40},
         {20, 72, 60, 112}},
        // 3 pixels over 4: the middle one is shown twice.
        {"odd sizes: a third wider", FitWithAspect(3, 1, 4, 3), {1, 0, 2, 1}, {1, 1, 3, 2}},
        {"odd sizes: 800x600 on 1366x768",
         FitWithAspect(800, 600, 1366, 768),
         {0, 0, 800, 600},
         {171, 0, 1195, 768}},
        {"a window at scale 2 under its menu bar",
         Magnified(0, 40, 640, 480, 2),
         {0, 0, 640, 480},
         {0, 40, 1280, 1000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RECT desktop = c.scaling.OutputRect(c.program);
        EXPECT_EQ(Text(desktop), Text(c.desktop));
        // Back: the rectangle's corner pixels are shown at the desktop
        // rectangle's corners, and the pixels just beyond show something else.
        int px = -1, py = -1;
        ASSERT_TRUE(c.scaling.ProgramPoint(desktop.left, desktop.top, &px, &py));
        EXPECT_EQ(px, c.program.left);
        EXPECT_EQ(py, c.program.top);
        ASSERT_TRUE(c.scaling.ProgramPoint(desktop.right - 1, desktop.bottom - 1, &px, &py));
        EXPECT_EQ(px, c.program.right - 1);
        EXPECT_EQ(py, c.program.bottom - 1);
        bool beyond = c.scaling.ProgramPoint(desktop.right, desktop.bottom, &px, &py);
        EXPECT_TRUE(!beyond || (px >= c.program.right && py >= c.program.bottom));
        beyond = c.scaling.ProgramPoint(desktop.left - 1, desktop.top - 1, &px, &py);
        EXPECT_TRUE(!beyond || (px < c.program.left && py < c.program.top));
    }
}

// Every rectangle of small odd-sized pictures, scaled up and down: the
// desktop rectangle holds exactly the desktop pixels that show a pixel of it.
TEST(PixelMapping, ADesktopRectangleHoldsExactlyThePixelsThatShowIt) {
    struct Size {
        int width, height, outputWidth, outputHeight;
    } sizes[] = {{3, 2, 7, 5}, {5, 3, 4, 4}, {2, 3, 9, 2}, {4, 4, 4, 4}};
    for (const Size &size : sizes) {
        PictureScaling scaling =
            FitWithAspect(size.width, size.height, size.outputWidth, size.outputHeight);
        for (int left = 0; left <= size.width; ++left)
            for (int right = left; right <= size.width; ++right) {
                RECT program{left, 0, right, size.height};
                RECT desktop = scaling.OutputRect(program);
                for (int x = -1; x <= size.outputWidth; ++x) {
                    int px = -1, py = -1;
                    bool shows =
                        scaling.ProgramPoint(x, desktop.top, &px, &py) && px >= left && px < right;
                    bool inside = x >= desktop.left && x < desktop.right;
                    EXPECT_EQ(shows, inside)
                        << size.width << " on " << size.outputWidth << ": columns " << left << ".."
                        << right << ", output column " << x;
                }
            }
    }
}

TEST(PixelMapping, PointsOffThePictureShowNothing) {
    PictureScaling scaling = FitWithAspect(640, 480, 1280, 1024);
    EXPECT_EQ(Shown(scaling, 0, 31), "outside");     // the bar above
    EXPECT_EQ(Shown(scaling, 1279, 992), "outside"); // the bar below
    EXPECT_EQ(Shown(scaling, -1, 100), "outside");
    EXPECT_EQ(Shown(scaling, 0, 32), "0,0");
    EXPECT_EQ(Shown(scaling, 1279, 991), "639,479");
    // An empty picture (a mode not set yet) shows nothing.
    PictureScaling empty = FitWithAspect(0, 0, 1280, 1024);
    EXPECT_EQ(Shown(empty, 10, 10), "outside");
}

} // namespace
