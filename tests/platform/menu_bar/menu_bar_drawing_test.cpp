// How the bar and its boxes look, checked coarsely on their pixels: real
// text on the strip, a check mark, grayed text, the key label on the right.
#include "platform/host/text.h"
#include "platform/host/window.h"
#include "platform/win32/menu_bar_drawing.h"
#include "platform/win32/window_metrics.h"
#include "tests/platform/window_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::win32::ParseMenuLabel;

int Brightness(uint32_t pixel) {
    return std::max({(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF});
}

// The darkest pixel of a rectangle of a box-sized picture.
int Darkest(const std::vector<uint32_t> &pixels, int width, RECT area) {
    int darkest = 255;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            darkest = std::min(darkest, Brightness(pixels[static_cast<size_t>(y) * width + x]));
    return darkest;
}

TEST(MenuLabelTest, SplitsMnemonicAndKeyLabel) {
    struct Case {
        const char *text, *shown, *keyLabel;
        char mnemonic;
        int index;
    };
    const Case cases[] = {
        {"&File", "File", "", 'F', 0},
        {"Toggle &fullscreen\tAlt+Enter", "Toggle fullscreen", "Alt+Enter", 'F', 7},
        {"Save && e&xit", "Save & exit", "", 'X', 8},
        {"Plain", "Plain", "", 0, -1},
        {"Trailing &", "Trailing &", "", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        platform::win32::MenuLabel label = ParseMenuLabel(c.text);
        EXPECT_EQ(label.shown, c.shown);
        EXPECT_EQ(label.keyLabel, c.keyLabel);
        EXPECT_EQ(label.mnemonic, c.mnemonic);
        EXPECT_EQ(label.mnemonicIndex, c.index);
    }
}

TEST(MenuDrawingTest, PopupShowsCheckMarksGrayedTextAndKeyLabels) {
    platform::test::Reset();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING | MF_CHECKED, 1, "&Checked");
    AppendMenuA(popup, MF_STRING, 2, "&Plain\tCtrl+P");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 3, "&Grayed");
    platform::win32::PopupLayout layout = platform::win32::LayoutPopup(popup, 10, 640);
    ASSERT_EQ(layout.items.size(), 4u);
    EXPECT_EQ(layout.box.left, 10);
    EXPECT_EQ(layout.box.top, platform::win32::kMenuBarHeight);
    int width = layout.box.right - layout.box.left;
    std::vector<uint32_t> pixels = platform::win32::DrawPopup(popup, layout, -1);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * (layout.box.bottom - layout.box.top));

    auto local = [&](int item, int left, int right) {
        const RECT &r = layout.items[item];
        return RECT{left, r.top - layout.box.top, right, r.bottom - layout.box.top};
    };
    // The check column holds a dark mark on the checked item only.
    EXPECT_LT(Darkest(pixels, width, local(0, 2, 20)), 64);
    EXPECT_GT(Darkest(pixels, width, local(1, 2, 20)), 200);
    // Text is black, grayed text grey but visible.
    EXPECT_LT(Darkest(pixels, width, local(1, 24, 60)), 64);
    int grayed = Darkest(pixels, width, local(3, 24, 60));
    EXPECT_GT(grayed, 100);
    EXPECT_LT(grayed, 200);
    // The key label sits right-aligned: dark pixels near the right edge of
    // its row, none there in the row without one.
    EXPECT_LT(Darkest(pixels, width, local(1, width - 40, width - 20)), 64);
    EXPECT_GT(Darkest(pixels, width, local(0, width - 40, width - 20)), 200);
    // The separator is a light line, no text.
    int separator = Darkest(pixels, width, local(2, 24, width - 4));
    EXPECT_GT(separator, 150);
    EXPECT_LT(separator, 240);

    // A box that would leave the space on the right moves left.
    EXPECT_EQ(platform::win32::LayoutPopup(popup, 600, 640).box.right, 640);
    DestroyMenu(popup);
    platform::test::Reset();
}

TEST(MenuDrawingTest, StripShowsTitlesAndTheHighlight) {
    platform::test::Reset();
    test_support::RecordingWindow recorder;
    HWND window = test_support::CreateRecordingWindow(&recorder);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&Modes");
    ASSERT_TRUE(SetMenu(window, bar));
    platform::host::ClientPixels strip = platform::host::MenuBarPixels(window);
    ASSERT_EQ(strip.height, platform::win32::kMenuBarHeight);
    std::vector<uint32_t> copy(strip.pixels, strip.pixels + strip.width * strip.height);
    std::vector<RECT> titles = platform::win32::LayoutMenuTitles(bar);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_LT(Darkest(copy, strip.width, titles[0]), 64);
    EXPECT_LT(Darkest(copy, strip.width, titles[1]), 64);
    // Past the titles the strip is plain and light.
    EXPECT_GT(Darkest(copy, strip.width, RECT{titles[1].right + 2, 0, strip.width, 20}), 200);

    // F10 highlights the first title: its background changes, the next's not.
    uint32_t before0 = copy[2 * strip.width + titles[0].left + 1];
    uint32_t before1 = copy[2 * strip.width + titles[1].left + 1];
    platform::test::UserPressKey(window, VK_F10);
    test_support::PumpMessages();
    strip = platform::host::MenuBarPixels(window);
    EXPECT_NE(strip.pixels[2 * strip.width + titles[0].left + 1], before0);
    EXPECT_EQ(strip.pixels[2 * strip.width + titles[1].left + 1], before1);
    test_support::CurrentRecorder() = nullptr;
    platform::test::Reset();
}

// Without any font the titles are still drawn, with the built-in font, and
// the log says once why.
TEST(MenuDrawingTest, WithoutASystemFontTitlesUseTheBuiltInFont) {
    platform::test::Reset();
    platform::host::UseFontFiles({"/no/such/font.ttf"});
    ::testing::internal::CaptureStderr();
    test_support::RecordingWindow recorder;
    HWND window = test_support::CreateRecordingWindow(&recorder);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&Modes");
    ASSERT_TRUE(SetMenu(window, bar));
    platform::test::UserPressKey(window, VK_F10);
    test_support::PumpMessages();
    std::string log = ::testing::internal::GetCapturedStderr();

    platform::host::ClientPixels strip = platform::host::MenuBarPixels(window);
    std::vector<uint32_t> copy(strip.pixels, strip.pixels + strip.width * strip.height);
    std::vector<RECT> titles = platform::win32::LayoutMenuTitles(bar);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_LT(titles[0].right - titles[0].left, titles[1].right - titles[1].left);
    EXPECT_LT(Darkest(copy, strip.width, titles[1]), 64);
    EXPECT_EQ(log,
              "bobling: no font could be opened (/no/such/font.ttf); menus use a built-in font\n");
    test_support::CurrentRecorder() = nullptr;
    platform::host::UseFontFiles({});
    platform::test::Reset();
}

} // namespace
