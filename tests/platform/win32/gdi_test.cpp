// GDI into a window's client pixels: the paused picture the framework draws
// (a black rectangle and centred white text) and the desktop depth.
#include "platform/host/host.h"
#include "platform/window_test_support.h"

#include <gtest/gtest.h>

using test_support::CreateRecordingWindow;
using test_support::RecordingWindow;

namespace {

// Draws into a small window through a device context and reads the result straight from the
// window's client pixels. The fixture creates a 64 by 32 window and paints it in one odd colour,
// so a pixel that drawing left alone can be told from a black or white one. The drawing tests take
// a context with GetDC, draw, check pixels or return values and release the context. The desktop
// test stands apart from the fixture: it asks the screen's context for its depth, first after a
// reset and then under a machine profile.
class Gdi : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        window = CreateRecordingWindow(&recorder, 0x80CE0000, 64, 32);
        // Fetched once and read again after each drawing call, so At depends on the pixels staying
        // in place. A test that resizes the window has to fetch them anew.
        client = platform::host::WindowClientPixels(window);
        ASSERT_NE(client.pixels, nullptr);
        // The pitch counts pixels, not bytes, so this product covers whole rows, including any
        // padding past the width.
        std::fill(client.pixels, client.pixels + client.pitch * client.height, 0x123456u);
    }
    // The recorder is a member and dies with the fixture, so the shared pointer to it must be
    // cleared first.
    void TearDown() override { test_support::CurrentRecorder() = nullptr; }

    // There is no range check: x must stay below the client width and y below its height.
    uint32_t At(int x, int y) const { return client.pixels[y * client.pitch + x]; }

    RecordingWindow recorder;
    HWND window = nullptr;
    platform::host::ClientPixels client;
};

TEST_F(Gdi, RectangleWithNullPenExcludesRightAndBottomEdges) {
    HDC dc = GetDC(window);
    // SelectObject hands back the object it replaces. Both old ones are kept so they can be
    // selected again before the context is released.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_NE(oldPen, nullptr);
    EXPECT_NE(oldBrush, nullptr);
    // With the null pen the fill stops one pixel earlier than the excluded edge: x runs from 2 to
    // 10 and y from 3 to 11, though right is 12 and bottom is 13.
    ASSERT_TRUE(Rectangle(dc, 2, 3, 12, 13));
    EXPECT_EQ(At(2, 3), 0u);
    EXPECT_EQ(At(10, 11), 0u);
    EXPECT_EQ(At(11, 5), 0x123456u); // right - 1 excluded with the null pen
    EXPECT_EQ(At(5, 12), 0x123456u);
    EXPECT_EQ(At(1, 3), 0x123456u);

    // The framework's black fill: the client rectangle extended by one.
    ASSERT_TRUE(Rectangle(dc, 0, 0, 65, 33));
    // By the same rule 65 and 33 reach column 63 and row 31, the last pixel of the 64 by 32
    // client.
    EXPECT_EQ(At(63, 31), 0u);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    // The first release ended the context, so a second one has nothing to release and returns 0.
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}

TEST_F(Gdi, TransparentWhiteTextDrawsInsideItsExtentOnly) {
    // On black, a pixel that is not zero can only come from the text.
    std::fill(client.pixels, client.pixels + client.pitch * client.height, 0u);
    HDC dc = GetDC(window);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Loading", 7, &size));
    EXPECT_GT(size.cx, 20);
    EXPECT_GT(size.cy, 8);
    SIZE shorter{};
    GetTextExtentPoint32A(dc, "Loading", 4, &shorter);
    EXPECT_LT(shorter.cx, size.cx);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    ASSERT_TRUE(TextOutA(dc, 4, 2, "Loading", 7));
    int white = 0, outside = 0;
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x) {
            uint32_t pixel = At(x, y);
            bool inside = x >= 4 && x < 4 + size.cx && y >= 2 && y < 2 + size.cy;
            // Partly covered pixels may be grey, so only full white is counted here, and the test
            // asks for just a few of them.
            if (pixel == 0xFFFFFFu)
                ++white;
            if (pixel != 0 && !inside)
                ++outside;
            // White text on black stays grey: the three channels are equal.
            EXPECT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF);
        }
    EXPECT_GT(white, 5);
    EXPECT_EQ(outside, 0);
    ReleaseDC(window, dc);
}

TEST_F(Gdi, TextOutClipsAtTheClientEdge) {
    HDC dc = GetDC(window);
    // The text starts inside the 64 by 32 client and runs past its right edge. Clipped text still
    // counts as drawn, even when no pixel of it is visible, as in the next call.
    EXPECT_TRUE(TextOutA(dc, 50, 25, "A long line that runs off the window", 36));
    EXPECT_TRUE(TextOutA(dc, -500, -500, "x", 1));
    EXPECT_TRUE(TextOutA(dc, 0, 0, "", 0));
    // A count of 3 with no text fails, unlike the empty string with a count of 0.
    EXPECT_FALSE(TextOutA(dc, 0, 0, nullptr, 3));
    ReleaseDC(window, dc);
}

TEST(DesktopDepth, ComesFromTheProfileOrReportsStoredPixelsAs32) {
    platform::test::Reset();
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32); // offscreen desktop: 24-bit colour
    ReleaseDC(nullptr, screen);

    platform::MachineProfile profile;
    profile.desktopWidth = 600;
    profile.desktopHeight = 400;
    profile.desktopBpp = 8;
    platform::test::UseProfile(profile);
    // The context is taken again after the profile change, so depth and screen size are both read
    // under the new profile.
    screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 600);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 400);
    ReleaseDC(nullptr, screen);
}

} // namespace
