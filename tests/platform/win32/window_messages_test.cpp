// The messages a window receives, in order, when the program creates and
// moves it and when the user resizes, closes, minimises or leaves it.
#include "platform/host/window.h"
#include "platform/win32/window_metrics.h"
#include "platform/win32/window_table.h"
#include "platform/window_test_support.h"

#include <gtest/gtest.h>

using test_support::CreateRecordingWindow;
using test_support::PumpMessages;
using test_support::RecordingWindow;

namespace {

// Acts on a window as the program or the user would and compares the messages its recorder
// collected, with their order and parameters. After a user action or a desktop change the tests
// run PumpMessages before they look at the record, while creation and SetWindowPos must have
// delivered their messages by the time they return. The recorder can also take part: it can change
// a proposed rectangle or refuse system commands. The fixture supplies a hidden 640 by 480 window
// at 100, 50, and tests of creation, geometry and style make their own.
class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        window = CreateRecordingWindow(&recorder);
        ASSERT_NE(window, nullptr);
        // Creation sends messages of its own. With those removed, index 0 is the first message the
        // test itself caused.
        recorder.received.clear();
    }
    // The recorder goes away with the fixture, so the shared pointer must not outlive it.
    void TearDown() override { test_support::CurrentRecorder() = nullptr; }

    RecordingWindow recorder;
    HWND window = nullptr;
};

TEST(WindowCreation, SendsCreateSizeAndMoveBeforeReturning) {
    platform::test::Reset();
    RecordingWindow recorder;
    HWND window = CreateRecordingWindow(&recorder, 0x80CE0000, 300, 200);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(recorder.Messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    // Size and position are packed with the first value in the low word and the second in the high
    // word. After Reset no frame surrounds the window, so the client has the full 300 by 200 asked
    // for.
    EXPECT_EQ(recorder.received[2].lParam, MAKELPARAM(300, 200));
    EXPECT_EQ(recorder.received[3].lParam, MAKELPARAM(100, 50));
    // Creating the window does not show it; that takes ShowWindow or SWP_SHOWWINDOW.
    EXPECT_FALSE(platform::test::WindowVisible(window));
    test_support::CurrentRecorder() = nullptr;
}

TEST(WindowCreation, FailsOnAMachineThatCannotCreateWindows) {
    platform::test::Reset();
    platform::MachineProfile profile;
    profile.windowCreationFails = true;
    platform::test::UseProfile(profile);
    RecordingWindow recorder;
    EXPECT_EQ(CreateRecordingWindow(&recorder), nullptr);
    // The failure comes before the window procedure hears of anything, so not even WM_NCCREATE is
    // recorded.
    EXPECT_TRUE(recorder.received.empty());
    test_support::CurrentRecorder() = nullptr;
}

TEST(WindowCreation, UnknownClassFails) {
    platform::test::Reset();
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

// The user drags the frame: WM_SIZING proposes the dragged rectangle in
// desktop coordinates, the program changes it, the window takes the
// program's rectangle and WM_SIZE reports its client size.
TEST_F(WindowMessages, UserResizeTakesTheRectangleTheProgramSetInSizing) {
    RECT proposed{};
    // The proposal is copied before it is changed, because the rectangle is also the way the
    // answer goes back: right becomes 100 + 500 = 600 and bottom 50 + 400 = 450.
    recorder.onSizing = [&](RECT *rect) {
        proposed = *rect;
        rect->right = rect->left + 500;
        rect->bottom = rect->top + 400;
    };
    // The drag asks for 700 by 300 with the corner at 100, 50, so the proposal ends at 800, 350.
    platform::test::UserResizeWindow(window, 700, 300);
    PumpMessages();

    EXPECT_EQ(proposed.left, 100);
    EXPECT_EQ(proposed.top, 50);
    EXPECT_EQ(proposed.right, 800);
    EXPECT_EQ(proposed.bottom, 350);
    EXPECT_EQ(recorder.Messages(), (std::vector<UINT>{WM_SIZING, WM_SIZE}));
    EXPECT_EQ(recorder.received[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(recorder.received[1].lParam, MAKELPARAM(500, 400));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_EQ(rect.bottom - rect.top, 400);
    // The pixels are fetched after the resize, to show that they follow the size the program chose
    // and not the dragged one.
    platform::host::ClientPixels client = platform::host::WindowClientPixels(window);
    EXPECT_EQ(client.width, 500);
    EXPECT_EQ(client.height, 400);
}

TEST_F(WindowMessages, UserResizeOfAWindowWithAMenuReportsTheClientUnderTheBar) {
    // An invented menu handle will do, since only the room the bar takes matters. Clearing the
    // record next leaves the drag's WM_SIZE as the only one counted.
    platform::win32::ChangeWindowMenu(window, reinterpret_cast<HMENU>(0x1234));
    recorder.received.clear();
    platform::test::UserResizeWindow(window, 400, 300);
    PumpMessages();
    auto sizes = recorder.Only({WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(400, 300 - platform::win32::kMenuBarHeight));
}

// The close button: SC_CLOSE, the default procedure's WM_CLOSE and
// DestroyWindow, WM_DESTROY posting the quit message, then WM_QUIT with
// its exit code.
TEST_F(WindowMessages, CloseButtonEndsInQuitAfterDestroy) {
    platform::test::UserCloseWindow(window);
    int exitCode = PumpMessages();
    // The code posted in WM_DESTROY has to travel through the quit message to the return value of
    // PumpMessages. A value other than 0 shows that it really did.
    EXPECT_EQ(exitCode, 7);
    EXPECT_EQ(recorder.Messages(),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    // The low four bits of a WM_SYSCOMMAND wParam are for the system's own use, so they are masked
    // off before comparing.
    EXPECT_EQ(recorder.received[0].wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowMessages, AltF4ReachesTheWindowAsCloseCommand) {
    platform::test::UserPressKey(window, VK_F4, platform::test::kAlt);
    int exitCode = PumpMessages();
    EXPECT_EQ(exitCode, 7);
    // Filtering skips other messages the key press may cause but keeps the order: key, command,
    // close, destroy.
    auto commands = recorder.Only({WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(VK_F4));
    EXPECT_EQ(commands[1].wParam, static_cast<WPARAM>(SC_CLOSE));
}

TEST_F(WindowMessages, MinimiseThenRestore) {
    platform::test::UserMinimizeWindow(window);
    PumpMessages();
    auto minimised = recorder.Only({WM_SYSCOMMAND, WM_SIZE});
    ASSERT_EQ(minimised.size(), 2u);
    EXPECT_EQ(minimised[0].wParam, static_cast<WPARAM>(SC_MINIMIZE));
    EXPECT_EQ(minimised[1].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));

    recorder.received.clear();
    platform::test::UserRestoreWindow(window);
    PumpMessages();
    auto restored = recorder.Only({WM_SYSCOMMAND, WM_SIZE});
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].wParam, static_cast<WPARAM>(SC_RESTORE));
    EXPECT_EQ(restored[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    // The window comes back at the size it had before it was minimised.
    EXPECT_EQ(restored[1].lParam, MAKELPARAM(640, 480));
}

TEST_F(WindowMessages, RefusedMinimiseLeavesTheWindowAsItWas) {
    // The window now declines the command, so the request must end there, with no WM_SIZE and no
    // minimised style.
    recorder.refuseSystemCommands = true;
    platform::test::UserMinimizeWindow(window);
    PumpMessages();
    EXPECT_TRUE(recorder.Only({WM_SIZE}).empty());
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);
}

TEST_F(WindowMessages, FocusChangesBecomeActivateAppOncePerChange) {
    ShowWindow(window, SW_SHOWDEFAULT); // the first show activates the program
    // The window is already active from the first show, so this changes nothing, and neither does
    // the second loss of focus. The five steps on, on, off, off, on therefore give three messages:
    // on, off, on.
    platform::test::UserFocusWindow(window, true);
    platform::test::UserFocusWindow(window, false);
    platform::test::UserFocusWindow(window, false);
    platform::test::UserFocusWindow(window, true);
    PumpMessages();
    auto activations = recorder.Only({WM_ACTIVATEAPP});
    ASSERT_EQ(activations.size(), 3u);
    EXPECT_EQ(activations[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(activations[1].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(activations[2].wParam, static_cast<WPARAM>(TRUE));
}

// An exclusive full-screen program that loses the focus is deactivated and
// minimised by the system; the user brings it back by restoring it.
TEST_F(WindowMessages, FullScreenWindowLosingFocusIsMinimised) {
    ShowWindow(window, SW_SHOWDEFAULT);
    // Puts the window into an 800 by 600 full-screen mode. The record is cleared afterwards, so
    // activation and resizing from the setup are not counted.
    platform::host::SetEmulatedMode(window, 800, 600);
    recorder.received.clear();
    platform::test::UserFocusWindow(window, false);
    PumpMessages();
    auto lost = recorder.Only({WM_ACTIVATEAPP, WM_SIZE});
    // Deactivation comes first and the minimising follows from it.
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(lost[1].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));

    recorder.received.clear();
    // The restore is sent before the focus, and the messages must keep that order.
    platform::test::UserRestoreWindow(window);
    platform::test::UserFocusWindow(window, true);
    PumpMessages();
    auto back = recorder.Only({WM_SYSCOMMAND, WM_SIZE, WM_ACTIVATEAPP});
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].wParam, static_cast<WPARAM>(SC_RESTORE));
    // Restoring leads back to the full-screen mode's 800 by 600, not to the 640 by 480 the window
    // was created with.
    EXPECT_EQ(back[1].lParam, MAKELPARAM(800, 600));
    EXPECT_EQ(back[2].wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(WindowMessages, DesktopChangeReportsDepthAndSize) {
    platform::test::ChangeDesktop(800, 600, 16);
    PumpMessages();
    auto changes = recorder.Only({WM_DISPLAYCHANGE});
    ASSERT_EQ(changes.size(), 1u);
    // The depth travels in wParam and the new size in lParam; the screen metrics must agree with
    // them.
    EXPECT_EQ(changes[0].wParam, 16u);
    EXPECT_EQ(changes[0].lParam, MAKELPARAM(800, 600));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
}

TEST_F(WindowMessages, SetWindowPosDeliversSizeAndMoveBeforeReturning) {
    SetWindowPos(window, nullptr, 10, 20, 320, 240, SWP_SHOWWINDOW | SWP_NOZORDER);
    // Read without PumpMessages in between: messages still waiting in a queue would be missing
    // here.
    auto geometry = recorder.Only({WM_SIZE, WM_MOVE});
    ASSERT_EQ(geometry.size(), 2u);
    EXPECT_EQ(geometry[0].lParam, MAKELPARAM(320, 240));
    EXPECT_EQ(geometry[1].lParam, MAKELPARAM(10, 20));
    EXPECT_TRUE(platform::test::WindowVisible(window));
}

// A window the platform cannot hold is refused as Windows refuses one it has
// no memory for; the window stays as it was and hears nothing.
TEST_F(WindowMessages, SizesBeyondThePlatformAreRefused) {
    // The last case has a size that fits, but 2147483000 + 1000 is more than 2147483647, the
    // largest coordinate. It is therefore a wrong parameter and not a lack of memory.
    struct Case {
        const char *name;
        int x, y, width, height;
        DWORD error;
    } cases[] = {
        {"widest int", 0, 0, 2147483647, 480, ERROR_NOT_ENOUGH_MEMORY},
        {"one past the limit", 0, 0, 640, platform::host::kMaxWindowSide + 1,
         ERROR_NOT_ENOUGH_MEMORY},
        {"tall desktop", 0, 0, 8193, 100000, ERROR_NOT_ENOUGH_MEMORY},
        {"right edge past the coordinates", 2147483000, 0, 1000, 480, ERROR_INVALID_PARAMETER},
    };
    // Taken once before the loop, so a change left by one refused case would also show in those
    // after it.
    RECT before{};
    GetWindowRect(window, &before);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.received.clear();
        EXPECT_FALSE(SetWindowPos(window, nullptr, c.x, c.y, c.width, c.height, SWP_NOZORDER));
        // Read straight after the failed call, before another call can set a different error.
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_TRUE(recorder.received.empty());
        RECT after{};
        GetWindowRect(window, &after);
        // RECT has no comparison of its own; as vectors all four edges are compared at once and
        // printed on failure.
        EXPECT_EQ(std::vector<LONG>({after.left, after.top, after.right, after.bottom}),
                  std::vector<LONG>({before.left, before.top, before.right, before.bottom}));
        // The pixels must have survived too, not just the rectangle.
        EXPECT_EQ(platform::host::WindowClientPixels(window).width, 640);

        // Creation has to refuse the same sizes with the same errors. The class exists because the
        // fixture's window was created with it.
        EXPECT_EQ(CreateWindowExA(0, "RecordingClass", "", 0, c.x, c.y, c.width, c.height, nullptr,
                                  nullptr, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The largest side that fits is taken.
    EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 64, platform::host::kMaxWindowSide,
                             SWP_NOZORDER | SWP_NOMOVE));
    // Only the width is checked: 64 shows that the new size was really applied after the refusals.
    EXPECT_EQ(platform::host::WindowClientPixels(window).width, 64);
}

TEST_F(WindowMessages, PaintComesAfterShowingUntilTheWindowIsValidated) {
    ShowWindow(window, SW_SHOWDEFAULT);
    recorder.received.clear();
    PumpMessages();
    // The second pump is there to show that the paint request does not come back once the window
    // has handled it.
    PumpMessages();
    EXPECT_EQ(recorder.Only({WM_PAINT}).size(), 1u);
}

TEST(WindowGeometry, MenuBarIsTheOnlyPartAddedAroundTheClient) {
    platform::test::Reset();
    RECT rect{0, 0, 640, 480};
    AdjustWindowRect(&rect, 0x80CE0000, TRUE);
    // The bar is added above the client. The style includes a caption, but without a frame set by
    // the test that adds nothing, so the width stays at 640.
    EXPECT_EQ(rect.bottom - rect.top, 480 + platform::win32::kMenuBarHeight);
    EXPECT_EQ(rect.right - rect.left, 640);
    RECT withoutMenu{0, 0, 640, 480};
    AdjustWindowRect(&withoutMenu, 0x80CE0000, FALSE);
    EXPECT_EQ(withoutMenu.top, 0);

    RecordingWindow recorder;
    HWND window = CreateRecordingWindow(&recorder, 0x80CE0000, 640, 500);
    // The outer window keeps its 500 lines, so the bar takes its room from the client, which
    // becomes shorter and starts lower by the same amount.
    platform::win32::ChangeWindowMenu(window, reinterpret_cast<HMENU>(0x1234));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 500 - platform::win32::kMenuBarHeight);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 50 + platform::win32::kMenuBarHeight);
    test_support::CurrentRecorder() = nullptr;
}

TEST(WindowStyle, WindowWithoutThickFrameIsNotResizable) {
    platform::test::Reset();
    RecordingWindow recorder;
    HWND window = CreateRecordingWindow(&recorder);
    EXPECT_TRUE(platform::test::WindowResizable(window));
    LONG style = GetWindowLongA(window, GWL_STYLE);
    // Clears just this one bit and leaves the rest of the style alone, so the change in the answer
    // can only come from the thick frame. The window was resizable before, which shows that the
    // default style has it.
    SetWindowLongA(window, GWL_STYLE, style & ~WS_THICKFRAME);
    EXPECT_FALSE(platform::test::WindowResizable(window));
    test_support::CurrentRecorder() = nullptr;
}

} // namespace
