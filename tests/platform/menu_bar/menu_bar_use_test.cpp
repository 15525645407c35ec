// The menu bar in use with the mouse and the keyboard: the messages the
// window procedure receives around it and the command a choice sends.
#include "platform/host/events.h"
#include "platform/host/host.h"
#include "platform/host/window.h"
#include "platform/host/key_codes.h"
#include "platform/win32/menu_bar_drawing.h"
#include "platform/win32/menus.h"
#include "platform/win32/window_metrics.h"
#include "tests/platform/window_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::host::EventKind;

constexpr UINT kOpen = 101, kGrayed = 102, kCheck = 103, kFast = 201;

// "&File": Open, a separator, a grayed item, a checked item; "&Options": Fast.
struct Fixture {
    HMENU bar = nullptr;
    HMENU file = nullptr;
    HMENU options = nullptr;
    void Build() {
        bar = CreateMenu();
        file = CreatePopupMenu();
        options = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, kOpen, "&Open\tCtrl+O");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING | MF_GRAYED, kGrayed, "&Grayed");
        AppendMenuA(file, MF_STRING | MF_CHECKED, kCheck, "&Check");
        AppendMenuA(options, MF_STRING, kFast, "&Fast");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(options), "&Options");
    }
};

class MenuBarUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        menus.Build();
        window = test_support::CreateRecordingWindow(&recorder);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        ASSERT_TRUE(SetMenu(window, menus.bar));
        test_support::PumpMessages();
        recorder.received.clear();
    }
    void TearDown() override {
        test_support::CurrentRecorder() = nullptr;
        platform::test::Reset();
    }

    // The centre of a title, or of an item of the box under title 0, in the
    // window's coordinates (the strip is at the top).
    POINT TitleCentre(int title) {
        RECT rect = platform::win32::LayoutMenuTitles(menus.bar)[title];
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    POINT FileItemCentre(int item) {
        RECT rect = platform::win32::LayoutPopup(menus.file, 0, 640).items[item];
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void Click(POINT at) {
        platform::host::PushMouseEvent(window, EventKind::MouseMove, at.x, at.y);
        platform::host::PushMouseEvent(window, EventKind::MouseDown, at.x, at.y);
        platform::host::PushMouseEvent(window, EventKind::MouseUp, at.x, at.y);
        test_support::PumpMessages();
    }
    void Press(int virtualKey, unsigned modifiers = 0) {
        platform::test::UserPressKey(window, virtualKey, modifiers);
        test_support::PumpMessages();
    }
    // The Alt key alone, down and up.
    void PressAlt() {
        int alt = platform::host::HostKeyOfVirtualKey(VK_MENU);
        platform::host::PushKeyEvent(window, EventKind::KeyDown, alt, platform::test::kAlt);
        platform::host::PushKeyEvent(window, EventKind::KeyUp, alt, 0);
        test_support::PumpMessages();
    }
    // The menu messages received so far, commands as their id.
    std::vector<std::string> MenuMessages() const {
        std::vector<std::string> seen;
        for (const auto &entry : recorder.Only({WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_COMMAND})) {
            if (entry.message == WM_ENTERMENULOOP)
                seen.push_back("enter");
            else if (entry.message == WM_EXITMENULOOP)
                seen.push_back("exit");
            else
                seen.push_back("command " + std::to_string(LOWORD(entry.wParam)) +
                               (HIWORD(entry.wParam) == 0 ? "" : " not from a menu"));
        }
        return seen;
    }

    Fixture menus;
    test_support::RecordingWindow recorder;
    HWND window = nullptr;
};

TEST_F(MenuBarUseTest, ClickingATitleThenAnItemChoosesIt) {
    Click(TitleCentre(0));
    EXPECT_EQ(MenuMessages(), (std::vector<std::string>{"enter"}));
    Click(FileItemCentre(3));
    EXPECT_EQ(MenuMessages(), (std::vector<std::string>{"enter", "exit", "command 103"}));
    // The clicks were the bar's, not the client area's.
    EXPECT_TRUE(recorder.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}).empty());
}

TEST_F(MenuBarUseTest, HoverMovesBetweenOpenTitles) {
    Click(TitleCentre(0));
    POINT options = TitleCentre(1);
    platform::host::PushMouseEvent(window, EventKind::MouseMove, options.x, options.y);
    // Fast is the first item of the Options box, at the top of it.
    RECT fast = platform::win32::LayoutPopup(
                    menus.options, platform::win32::LayoutMenuTitles(menus.bar)[1].left, 640)
                    .items[0];
    Click(POINT{(fast.left + fast.right) / 2, (fast.top + fast.bottom) / 2});
    EXPECT_EQ(MenuMessages(), (std::vector<std::string>{"enter", "exit", "command 201"}));
}

TEST_F(MenuBarUseTest, GrayedItemsAndSeparatorsChooseNothing) {
    Click(TitleCentre(0));
    Click(FileItemCentre(2));
    Click(FileItemCentre(1));
    EXPECT_EQ(MenuMessages(), (std::vector<std::string>{"enter"}));
    // A click outside closes the bar, and the program does not get it.
    Click(POINT{600, 400});
    EXPECT_EQ(MenuMessages(), (std::vector<std::string>{"enter", "exit"}));
    EXPECT_TRUE(recorder.Only({WM_LBUTTONDOWN}).empty());
    // Afterwards clicks reach the client area again, under the strip.
    Click(POINT{600, 400});
    auto downs = recorder.Only({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(600, 400 - platform::win32::kMenuBarHeight));
}

TEST_F(MenuBarUseTest, ClickingTheOpenTitleAgainClosesTheBar) {
    Click(TitleCentre(0));
    Click(TitleCentre(0));
    EXPECT_EQ(MenuMessages(), (std::vector<std::string>{"enter", "exit"}));
}

// Each row enters the bar with its first key and types the rest.
struct KeyCase {
    const char *name;
    std::vector<int> keys; // VK_MENU stands for Alt pressed and released alone
    std::vector<std::string> expected;
};

TEST_F(MenuBarUseTest, KeyboardUse) {
    const std::vector<KeyCase> cases = {
        {"Enter opens, Enter chooses the first",
         {VK_F10, VK_RETURN, VK_RETURN},
         {"enter", "exit", "command 101"}},
        {"Down skips the separator",
         {VK_F10, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
         {"enter", "exit", "command 103"}},
        {"Up wraps to the last",
         {VK_MENU, VK_DOWN, VK_UP, VK_RETURN},
         {"enter", "exit", "command 103"}},
        {"Right moves to the next title",
         {VK_F10, VK_RIGHT, VK_DOWN, VK_RETURN},
         {"enter", "exit", "command 201"}},
        {"Left wraps to the last title",
         {VK_F10, VK_LEFT, VK_RETURN, VK_RETURN},
         {"enter", "exit", "command 201"}},
        {"Enter on a grayed item", {VK_F10, VK_DOWN, VK_DOWN, VK_RETURN}, {"enter"}},
        {"Escape closes the box, then the bar",
         {VK_F10, VK_DOWN, VK_ESCAPE, VK_ESCAPE},
         {"enter", "exit"}},
        {"F10 again leaves", {VK_F10, VK_F10}, {"enter", "exit"}},
        {"mnemonics of a title and an item", {VK_MENU, 'O', 'F'}, {"enter", "exit", "command 201"}},
        {"mnemonics are the underlined letters",
         {VK_F10, 'F', 'C'},
         {"enter", "exit", "command 103"}},
        {"a grayed mnemonic", {VK_F10, 'F', 'G'}, {"enter"}},
        {"an unknown letter", {VK_F10, 'Z', VK_RETURN, 'O'}, {"enter", "exit", "command 101"}},
    };
    for (const KeyCase &row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        for (int key : row.keys) {
            if (key == VK_MENU)
                PressAlt();
            else
                Press(key);
        }
        EXPECT_EQ(MenuMessages(), row.expected);
        // The program sees none of the keys typed into the bar.
        EXPECT_TRUE(recorder.Only({WM_KEYDOWN, WM_CHAR}).empty());
        TearDown();
    }
}

TEST_F(MenuBarUseTest, AltChordsStayWithTheProgram) {
    int alt = platform::host::HostKeyOfVirtualKey(VK_MENU);
    int enter = platform::host::HostKeyOfVirtualKey(VK_RETURN);
    platform::host::PushKeyEvent(window, EventKind::KeyDown, alt, platform::test::kAlt);
    platform::host::PushKeyEvent(window, EventKind::KeyDown, enter, platform::test::kAlt);
    platform::host::PushKeyEvent(window, EventKind::KeyUp, enter, platform::test::kAlt);
    platform::host::PushKeyEvent(window, EventKind::KeyUp, alt, 0);
    test_support::PumpMessages();
    EXPECT_TRUE(MenuMessages().empty());
    bool sawAltEnter = false;
    for (const auto &entry : recorder.Only({WM_SYSKEYDOWN}))
        sawAltEnter = sawAltEnter || entry.wParam == VK_RETURN;
    EXPECT_TRUE(sawAltEnter);
}

// Alt held with a letter: the program gets WM_SYSKEYDOWN and WM_SYSCHAR, and
// the default procedure opens the menu whose underlined letter it is. A
// letter no title has opens nothing, and Escape then stays the program's.
TEST_F(MenuBarUseTest, AltWithALetterOpensItsMenu) {
    struct AltCase {
        const char *name;
        int letter;
        std::vector<int> keysAfter;
        std::vector<std::string> expected;
        size_t escapesSeen; // by the program
    };
    const std::vector<AltCase> cases = {
        {"Alt+O opens Options with Fast highlighted",
         'O',
         {VK_RETURN},
         {"enter", "exit", "command 201"},
         0},
        {"Escape closes the box, then the bar", 'O', {VK_ESCAPE, VK_ESCAPE}, {"enter", "exit"}, 0},
        {"Alt+Z opens nothing: Escape is the program's", 'Z', {VK_ESCAPE}, {}, 1},
    };
    int alt = platform::host::HostKeyOfVirtualKey(VK_MENU);
    for (const AltCase &row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        int letter = platform::host::HostKeyOfVirtualKey(row.letter);
        platform::host::PushKeyEvent(window, EventKind::KeyDown, alt, platform::test::kAlt);
        platform::host::PushKeyEvent(window, EventKind::KeyDown, letter, platform::test::kAlt);
        platform::host::PushKeyEvent(window, EventKind::KeyUp, letter, platform::test::kAlt);
        platform::host::PushKeyEvent(window, EventKind::KeyUp, alt, 0);
        test_support::PumpMessages();
        for (int key : row.keysAfter)
            Press(key);
        EXPECT_EQ(MenuMessages(), row.expected);
        size_t escapes = 0;
        for (const auto &entry : recorder.Only({WM_KEYDOWN}))
            escapes += entry.wParam == VK_ESCAPE;
        EXPECT_EQ(escapes, row.escapesSeen);
        TearDown();
    }
}

TEST_F(MenuBarUseTest, LosingTheFocusLeavesTheBar) {
    Press(VK_F10);
    platform::test::UserFocusWindow(window, false);
    test_support::PumpMessages();
    EXPECT_EQ(MenuMessages(), (std::vector<std::string>{"enter", "exit"}));
    EXPECT_FALSE(recorder.Only({WM_ACTIVATEAPP}).empty());
}

TEST_F(MenuBarUseTest, FullScreenBarMapsClicksThroughTheScaling) {
    platform::host::SetEmulatedMode(window, 320, 240);
    // Hidden in full screen until entered: a click on the top rows is the
    // picture's.
    std::vector<platform::host::Monitor> monitors = platform::host::Monitors();
    ASSERT_FALSE(monitors.empty());
    // A window point whose menu point lies in the wanted rectangle, found
    // along each axis (the scaling is separable).
    auto windowPointIn = [&](RECT target) {
        POINT found{-1, -1};
        int x = 0, y = 0;
        for (int wx = 0; wx < monitors[0].width && found.x < 0; ++wx)
            if (platform::host::MenuPointFromWindowPoint(window, wx, monitors[0].height / 2, &x,
                                                         &y) &&
                x >= (target.left + target.right) / 2)
                found.x = wx;
        for (int wy = 0; wy < monitors[0].height && found.y < 0; ++wy)
            if (platform::host::MenuPointFromWindowPoint(window, monitors[0].width / 2, wy, &x,
                                                         &y) &&
                y >= (target.top + target.bottom) / 2)
                found.y = wy;
        return found;
    };
    Click(windowPointIn(RECT{0, 0, 40, 10}));
    EXPECT_TRUE(MenuMessages().empty());
    ASSERT_EQ(recorder.Only({WM_LBUTTONDOWN}).size(), 1u);

    Press(VK_F10);
    Press(VK_DOWN);
    Click(windowPointIn(platform::win32::LayoutPopup(menus.file, 0, 320).items[3]));
    EXPECT_EQ(MenuMessages(), (std::vector<std::string>{"enter", "exit", "command 103"}));
}

TEST_F(MenuBarUseTest, DestroyingTheWindowDestroysItsMenu) {
    size_t before = platform::menus::LiveMenuCount();
    Press(VK_F10);
    DestroyWindow(window);
    EXPECT_EQ(platform::menus::LiveMenuCount(), before - 3);
    EXPECT_FALSE(platform::menus::IsMenu(menus.bar));
}

TEST_F(MenuBarUseTest, DestroyingTheAttachedMenuDetachesIt) {
    RECT withBar;
    GetClientRect(window, &withBar);
    DestroyMenu(menus.bar);
    EXPECT_EQ(GetMenu(window), nullptr);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, withBar.bottom + platform::win32::kMenuBarHeight);
    EXPECT_FALSE(DrawMenuBar(window));
    // Keys no longer enter a bar.
    Press(VK_F10);
    EXPECT_TRUE(MenuMessages().empty());
}

} // namespace
