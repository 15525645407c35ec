// The window manager's frame around a window with a caption: the window
// rectangle includes it, the client rectangle does not, and positions the
// program reads back and sets again land where they were.
#include "platform/win32/window_table.h"
#include "platform/window_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

using test_support::CreateRecordingWindow;
using test_support::PumpMessages;
using test_support::RecordingWindow;

namespace {

constexpr DWORD kFrameworkStyle = 0x80CE0000; // popup with caption, frame, system menu

class WindowFrame : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        // left 1, top 20 (caption), right 1, bottom 5
        platform::test::UseWindowFrame(1, 20, 1, 5);
    }
    void TearDown() override {
        test_support::CurrentRecorder() = nullptr;
        platform::test::Reset();
    }
    RecordingWindow recorder;
};

POINT ClientOrigin(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

TEST_F(WindowFrame, WindowRectangleIsTheClientGrownByTheFrame) {
    HWND window = CreateRecordingWindow(&recorder, kFrameworkStyle, 642, 525);
    ASSERT_NE(window, nullptr);
    RECT client, outer;
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 500);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.right, 742);
    EXPECT_EQ(outer.bottom, 575);
    EXPECT_EQ(ClientOrigin(window).x, 101);
    EXPECT_EQ(ClientOrigin(window).y, 70);
    // WM_SIZE and WM_MOVE at creation report the client, not the frame.
    auto sizeAndMove = recorder.Only({WM_SIZE, WM_MOVE});
    ASSERT_EQ(sizeAndMove.size(), 2u);
    EXPECT_EQ(sizeAndMove[0].lParam, MAKELPARAM(640, 500));
    EXPECT_EQ(sizeAndMove[1].lParam, MAKELPARAM(101, 70));
}

TEST_F(WindowFrame, AdjustWindowRectAddsTheFrameOnlyForACaption) {
    struct Case {
        DWORD style;
        BOOL menu;
        RECT expected;
    } cases[] = {
        {kFrameworkStyle, FALSE, {99, 80, 741, 585}},
        {kFrameworkStyle, TRUE, {99, 60, 741, 585}},
        {WS_POPUP, FALSE, {100, 100, 740, 580}},
        {WS_POPUP, TRUE, {100, 80, 740, 580}},
    };
    for (const Case &c : cases) {
        RECT rect{100, 100, 740, 580};
        AdjustWindowRect(&rect, c.style, c.menu);
        EXPECT_EQ(rect.left, c.expected.left) << c.style << " " << c.menu;
        EXPECT_EQ(rect.top, c.expected.top) << c.style << " " << c.menu;
        EXPECT_EQ(rect.right, c.expected.right) << c.style << " " << c.menu;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.style << " " << c.menu;
    }
}

// What the framework does on every trip through full screen: it keeps the
// window rectangle from GetWindowRect and sets it again. The client must
// not move by the frame each time.
TEST_F(WindowFrame, SettingTheRectangleReadBackLeavesTheWindowWhereItWas) {
    HWND window = CreateRecordingWindow(&recorder, kFrameworkStyle, 642, 525);
    ASSERT_NE(window, nullptr);
    POINT before = ClientOrigin(window);
    for (int trip = 0; trip < 3; ++trip) {
        RECT rect;
        GetWindowRect(window, &rect);
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOZORDER);
    }
    EXPECT_EQ(ClientOrigin(window).x, before.x);
    EXPECT_EQ(ClientOrigin(window).y, before.y);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 500);
}

// The user's moves and drags arrive as the position and size inside the
// frame; the window rectangle keeps the frame around them.
TEST_F(WindowFrame, UserMovesAndResizesKeepTheFrameAround) {
    HWND window = CreateRecordingWindow(&recorder, kFrameworkStyle, 642, 525);
    ASSERT_NE(window, nullptr);
    RECT proposed{};
    recorder.onSizing = [&](RECT *rect) { proposed = *rect; };
    recorder.received.clear();

    platform::test::UserMoveWindow(window, 201, 120);
    PumpMessages();
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 200);
    EXPECT_EQ(outer.top, 100);
    auto moves = recorder.Only({WM_MOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(201, 120));

    platform::test::UserResizeWindow(window, 500, 400);
    PumpMessages();
    EXPECT_EQ(proposed.left, 200);
    EXPECT_EQ(proposed.top, 100);
    EXPECT_EQ(proposed.right, 702);
    EXPECT_EQ(proposed.bottom, 525);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 400);
}

// Shown, a window tells the window manager the size limits its program
// applies to a dragged size (WM_SIZING), for the part inside the frame.
TEST_F(WindowFrame, ShowingTellsTheWindowManagerTheProgramsSizeLimits) {
    struct Case {
        const char *what;
        std::function<void(RECT *)> sizing;
        SIZE smallestFrom, smallestTo; // the range the smallest size lies in
        SIZE largestFrom, largestTo;
    } cases[] = {
        // The framework's own rule: the client is the proposal less the
        // border it counts (frame and menu bar, the menu not yet attached) in
        // unsigned arithmetic, clamped to 128x128 .. 1024x768, and the border
        // is added back. A proposal smaller than the border would wrap
        // around and make the largest height the smallest.
        {"clamped",
         [](RECT *rect) {
             const DWORD borderWidth = 2, borderHeight = 45;
             DWORD width = static_cast<DWORD>(rect->right - rect->left) - borderWidth + 1;
             DWORD height = static_cast<DWORD>(rect->bottom - rect->top) - borderHeight + 1;
             width = std::min<DWORD>(std::max<DWORD>(width, 128), 1024);
             height = std::min<DWORD>(std::max<DWORD>(height, 128), 768);
             rect->right = rect->left + static_cast<LONG>(borderWidth + width - 1);
             rect->bottom = rect->top + static_cast<LONG>(borderHeight + height - 1);
         },
         {127, 147},
         {127, 147},
         {1023, 787},
         {1023, 787}},
        // A program that fits a dragged size into an area (the framework's
        // video memory fit narrows a tall proposal) answers the largest
        // proposal with a size narrower than the window already is: the
        // limits still hold the window's own size, or the window manager
        // would squeeze the window under a picture drawn at the old width.
        {"fitted into an area",
         [](RECT *rect) {
             const LONG area = 700 * 500;
             LONG width = rect->right - rect->left, height = rect->bottom - rect->top;
             if (width * height > area)
                 rect->right = rect->left + area / height;
         },
         {0, 0},
         {640, 500},
         {640, 500},
         {INT32_MAX, INT32_MAX}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HWND window = CreateRecordingWindow(&recorder, kFrameworkStyle, 642, 525);
        ASSERT_NE(window, nullptr);
        recorder.onSizing = c.sizing;
        ShowWindow(window, SW_SHOW);
        SIZE smallest, largest;
        platform::test::WindowSizeLimits(window, &smallest, &largest);
        EXPECT_GE(smallest.cx, c.smallestFrom.cx);
        EXPECT_GE(smallest.cy, c.smallestFrom.cy);
        EXPECT_LE(smallest.cx, c.smallestTo.cx);
        EXPECT_LE(smallest.cy, c.smallestTo.cy);
        EXPECT_GE(largest.cx, c.largestFrom.cx);
        EXPECT_GE(largest.cy, c.largestFrom.cy);
        EXPECT_LE(largest.cx, c.largestTo.cx);
        EXPECT_LE(largest.cy, c.largestTo.cy);
        // The window keeps its own size.
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 640);
        EXPECT_EQ(client.bottom, 500);
        DestroyWindow(window);
        PumpMessages();
    }
}

} // namespace
