// Attaching a menu bar to a window: the outer rectangle stays, the client
// area gives the bar its strip, and WM_SIZE arrives before SetMenu returns.
#include "platform/win32/menus.h"
#include "tests/platform/window_test_support.h"

#include <gtest/gtest.h>

namespace {

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override { platform::test::Reset(); }
    void TearDown() override {
        test_support::CurrentRecorder() = nullptr;
        platform::test::Reset();
    }
};

TEST_F(MenuBarTest, SetMenuMovesTheClientAreaUnderTheBar) {
    test_support::RecordingWindow recorder;
    HWND window = test_support::CreateRecordingWindow(&recorder);
    ASSERT_NE(window, nullptr);
    RECT outerBefore, clientBefore;
    GetWindowRect(window, &outerBefore);
    GetClientRect(window, &clientBefore);
    EXPECT_EQ(GetMenu(window), nullptr);

    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 100, "&Go");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File");
    recorder.received.clear();
    ASSERT_TRUE(SetMenu(window, bar));
    EXPECT_EQ(GetMenu(window), bar);
    EXPECT_TRUE(DrawMenuBar(window));

    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    EXPECT_EQ(outer.left, outerBefore.left);
    EXPECT_EQ(outer.bottom - outer.top, outerBefore.bottom - outerBefore.top);
    EXPECT_EQ(client.right, clientBefore.right);
    EXPECT_LT(client.bottom, clientBefore.bottom);
    auto sizes = recorder.Only({WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(client.right, client.bottom));

    // Removing the bar gives the strip back to the client area.
    ASSERT_TRUE(SetMenu(window, nullptr));
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_FALSE(DrawMenuBar(window));
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, clientBefore.bottom);
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, BadHandlesAreRefused) {
    test_support::RecordingWindow recorder;
    HWND window = test_support::CreateRecordingWindow(&recorder);
    HMENU bar = CreateMenu();
    EXPECT_FALSE(SetMenu(nullptr, bar));
    EXPECT_EQ(GetMenu(nullptr), nullptr);
    EXPECT_FALSE(DrawMenuBar(nullptr));
    DestroyMenu(bar);
    // A destroyed menu cannot be attached.
    EXPECT_FALSE(SetMenu(window, bar));
    EXPECT_EQ(GetMenu(window), nullptr);
}

} // namespace
