// The window procedure on a built Direct3D: the command table, the status
// line, activation, display changes, size changes and interactive sizing.
#include "framework/kalvex.h"
#include "framework/window/commands.h"
#include "tests/framework/direct3d_fixture.h"

#include <string>

namespace {

// Sends messages straight to D3DFEWindowProc and checks what they do to the global ShellState and
// to the calls the fake application receives. Most tests follow one path: Prepare sets up a
// machine, Initialise builds Direct3D, messages or commands go in, and D3DFEReleaseAll takes
// everything down. A rebuild frees the application's view and initialises it again, so the
// FreeView count gives the number of rebuilds and InitView stands one higher because of the first
// build. The sizing test needs no Direct3D and calls its handler with a hand-filled ShellState.
class WindowProcedureTest : public Direct3DTest {
protected:
    // Calls the procedure directly instead of posting, so the message has been handled completely
    // when Send returns and the state can be checked on the next line.
    static LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return D3DFEWindowProc(ShellState.window, message, wParam, lParam);
    }
    static LRESULT Command(int id) { return Send(WM_COMMAND, (WPARAM)id); }
    // A running total. Tests that send several commands compare differences or rising values.
    static int Rebuilds() { return fake_app::Count("FreeView"); }
};

TEST_F(WindowProcedureTest, CurrentChoicesDoNothingButTheCurrentModeRebuilds) {
    Prepare();
    ShellStateRecord &s = ShellState;
    ASSERT_TRUE(Initialise());
    // Identifiers are a base plus an index: 29810 for drivers, 29820 for devices, 39811 for depth
    // formats and 49810 for modes. Buffering counts from 1, so 39819 plus the mode gives 39820 for
    // single and 39822 for triple. 29814 would be driver 4.
    struct Case {
        const char *name;
        int id;
        int rebuilds;
    } cases[] = {
        {"current driver", 29810 + s.driverIndex, 0},
        {"driver that does not exist", 29814, 0},
        {"current device", 29820 + s.deviceIndex, 0},
        {"current depth format", 39811 + s.zFormatIndex, 0},
        {"current buffering", 39819 + s.bufferingMode, 0},
        {"current mode", 49810 + s.modeIndex, 1},
    };
    int before = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Command(c.id), 0);
        // The count before the command is subtracted, so a rebuild in one case does not show up in
        // the next.
        EXPECT_EQ(Rebuilds() - before, c.rebuilds);
        before = Rebuilds();
        EXPECT_EQ(s.renderingActive, 1);
    }
    // One call from Initialise and one from the current mode, the only case that rebuilds.
    EXPECT_EQ(fake_app::Count("InitView"), 2);
    D3DFEReleaseAll();
}

TEST_F(WindowProcedureTest, ReconfiguringCommandsRebuildWithTheNewChoice) {
    Prepare();
    ShellStateRecord &s = ShellState;
    ASSERT_TRUE(Initialise());

    Command(39822); // triple buffer
    EXPECT_EQ(s.bufferingMode, 3);
    EXPECT_EQ(Rebuilds(), 1);

    Command(39810); // F5: the z-buffer on, with the device's first format without stencil
    EXPECT_EQ(s.zBufferOn, 1);
    // Setting the flag is not enough; the rebuild must also have created the surface.
    EXPECT_NE(s.zBuffer, nullptr);
    EXPECT_EQ(Rebuilds(), 2);

    Command(39812); // the second depth format
    // 39812 - 39811 = 1, the index in the device's format table.
    EXPECT_EQ(s.zFormatIndex, 1);
    EXPECT_EQ(Rebuilds(), 3);

    Command(49809); // Alt+Enter: full screen and back
    EXPECT_EQ(s.fullScreen, 1);
    // The clipper confines drawing to a window, so none exists in full screen.
    EXPECT_EQ(s.clipper, nullptr);
    Command(49809);
    EXPECT_EQ(s.fullScreen, 0);
    // Three rebuilds before the toggles and one for each direction.
    EXPECT_EQ(Rebuilds(), 5);
    EXPECT_EQ(s.renderingActive, 1);
    EXPECT_EQ(fake_app::Count("InitView"), 6);
    D3DFEReleaseAll();
}

TEST_F(WindowProcedureTest, LockedOptionsIgnoreTheirKeys) {
    // The same command is tried with its option free and locked. F4 depends on a capability of the
    // driver, the other keys on preference flags; without a menu, F5 and Alt+Enter are ignored as
    // well.
    struct Case {
        const char *name;
        int id;
        DWORD preferences;
        bool flipNoVsync;
        bool changes; // vsync, z-buffer, clear or full screen toggled
    } cases[] = {
        {"F4", 39805, 0, true, true},
        {"F4 without FLIPNOVSYNC", 39805, 0, false, false},
        {"F5 forced", 39810, D3DFE_FORCE_ZBUFFER, true, false},
        {"F5 locked", 39810, D3DFE_LOCK_ZBUFFER, true, false},
        {"F5 without menu", 39810, D3DFE_NO_MENU, true, false},
        {"F6", 39823, 0, true, true},
        {"F6 forced", 39823, D3DFE_FORCE_CLEAR, true, false},
        {"F6 forced off", 39823, D3DFE_FORCE_NO_CLEAR, true, false},
        {"Alt+Enter without menu", 49809, D3DFE_NO_MENU, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        platform::MachineProfile machine = Machine();
        platform::DriverProfile driver;
        driver.name = "display";
        driver.description = "Primary Display Driver";
        // The driver must be able to flip without waiting for the vertical retrace, otherwise F4
        // has no second setting to switch to.
        driver.flipNoVsync = c.flipNoVsync;
        machine.drivers.push_back(driver);
        Prepare(machine);
        ASSERT_TRUE(Initialise());
        ShellStateRecord &s = ShellState;
        // Set after Initialise, so the flags act on the command alone and cannot alter the
        // start-up values that are compared below.
        s.preferences = c.preferences;
        // All four toggles are remembered, so a key that changes the wrong option is noticed too.
        int vsync = s.vsync, zBuffer = s.zBufferOn, clear = s.clearTarget, full = s.fullScreen;
        EXPECT_EQ(Command(c.id), 0);
        bool changed = s.vsync != vsync || s.zBufferOn != zBuffer || s.clearTarget != clear ||
                       s.fullScreen != full;
        // In the present rows only F4 and F6 change anything, so the rebuild count expected below
        // is 0 throughout; its condition matters once a row lets F5 or Alt+Enter through.
        EXPECT_EQ(changed, c.changes);
        // Vertical sync and clearing never rebuild.
        EXPECT_EQ(Rebuilds(), (c.changes && (c.id == 39810 || c.id == 49809)) ? 1 : 0);
        D3DFEReleaseAll();
    }
}

TEST_F(WindowProcedureTest, StatusLineDescribesTheConfiguration) {
    Prepare();
    ShellStateRecord &s = ShellState;
    s.screenBpp = 16;
    s.framesPerSecond = 25;
    ASSERT_TRUE(Initialise());
    Command(19804);
    // In a window the line gives the client size and the desktop's depth, and the columns for
    // z-buffer and buffering stay blank.
    EXPECT_TRUE(Logged("640x480x16        25 fps\n")) << Log();

    // Only the fields D3DFELogStatus reads are changed; nothing is rebuilt. In full screen the
    // size and depth come from the mode table instead of the window.
    s.zBufferOn = 1;
    s.fullScreen = 1;
    const DisplayMode &mode = s.modes[s.driverIndex][s.modeIndex];
    struct Case {
        int buffering;
        const char *text;
    } cases[] = {{1, "SB"}, {2, "DB"}, {3, "TB"}};
    for (const Case &c : cases) {
        s.bufferingMode = c.buffering;
        // The whole log is compared, so the line from the previous case has to go first.
        platform::test::ClearDebugOutput();
        D3DFELogStatus();
        EXPECT_EQ(Log(), std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" +
                             std::to_string(mode.bpp) + "  Z  " + c.text + "   25 fps\n");
    }
    // Direct3D was built for a window without a z-buffer, so the flags are put back to match
    // before it is released.
    s.fullScreen = 0;
    s.zBufferOn = 0;
    D3DFEReleaseAll();
}

TEST_F(WindowProcedureTest, ActivationOnlyMattersOnceRendering) {
    Prepare();
    ShellStateRecord &s = ShellState;
    // Marks the program as not ready before anything renders; an activation at this point must
    // leave the mark alone.
    s.notReady = 1;
    Send(WM_ACTIVATEAPP, TRUE);
    EXPECT_EQ(s.notReady, 1);
    ASSERT_TRUE(Initialise());
    // Once rendering is active, losing the focus sets notReady and regaining it clears the flag.
    Send(WM_ACTIVATEAPP, FALSE);
    EXPECT_EQ(s.notReady, 1);
    Send(WM_ACTIVATEAPP, TRUE);
    EXPECT_EQ(s.notReady, 0);
    // The screen saver never starts while the program runs.
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    D3DFEReleaseAll();
}

TEST_F(WindowProcedureTest, DisplayChanges) {
    // Full screen and active: ignored.
    Prepare();
    ShellStateRecord &s = ShellState;
    s.fullScreen = 1;
    ASSERT_TRUE(Initialise());
    // The message carries the new depth in wParam and the width and height in the low and high
    // words of lParam. Switching to a full-screen mode raises it as well, so reacting here would
    // rebuild in answer to the program's own mode change.
    Send(WM_DISPLAYCHANGE, 16, MAKELPARAM(800, 600));
    EXPECT_EQ(s.displayChanged, 0);
    EXPECT_EQ(Rebuilds(), 0);
    D3DFEReleaseAll();

    // In a window the new desktop is taken and Direct3D rebuilt.
    SetUp();
    Prepare();
    ASSERT_TRUE(Initialise());
    Send(WM_DISPLAYCHANGE, 16, MAKELPARAM(1024, 768));
    EXPECT_EQ(s.screenWidth, 1024u);
    EXPECT_EQ(s.screenBpp, 16u);
    EXPECT_TRUE(Logged("Kalvex : GDI Resolution has changed, recreating D3D\n"));
    EXPECT_EQ(Rebuilds(), 1);
    // The flag marks a change still waiting to be handled, so it is clear again after the
    // immediate rebuild.
    EXPECT_EQ(s.displayChanged, 0);

    // Minimised: recorded, rebuilt at the restore.
    s.minimized = 1;
    Send(WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
    EXPECT_EQ(s.displayChanged, 1);
    EXPECT_EQ(Rebuilds(), 1);
    // The pending display change forces the rebuild here; ResizeRebuildsAtTheNewClientSize shows
    // that a plain restore does without one.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    EXPECT_EQ(s.minimized, 0);
    EXPECT_EQ(Rebuilds(), 2);
    EXPECT_EQ(s.notReady, 0);
    D3DFEReleaseAll();
}

TEST_F(WindowProcedureTest, EightBitDesktopStopsRenderingAndOkEnds) {
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        SetUp();
        Prepare();
        ASSERT_TRUE(Initialise());
        // The answer has to be waiting before the message is sent, because the box opens and
        // closes inside that call.
        platform::test::ScriptMessageBoxAnswers({answer});
        Send(WM_DISPLAYCHANGE, 8, MAKELPARAM(1024, 768));
        ASSERT_EQ(platform::test::MessageBoxes().size(), 1u);
        EXPECT_EQ(platform::test::MessageBoxes()[0].text,
                  "This color depth (8 bpp) is not supported by any 3D device. Exiting program.\n");
        EXPECT_EQ(ShellState.notReady, 1);
        EXPECT_EQ(ShellState.renderingActive, 0);
        // OK destroys the window. Cancel keeps it open, but rendering has stopped in either case.
        EXPECT_EQ(IsWindow(ShellState.window) != FALSE, answer == IDCANCEL);
        D3DFEReleaseAll();
    }
}

TEST_F(WindowProcedureTest, ResizeRebuildsAtTheNewClientSize) {
    Prepare();
    ShellStateRecord &s = ShellState;
    ASSERT_TRUE(Initialise());
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
    EXPECT_EQ(s.windowWidth, 400u);
    EXPECT_EQ(s.windowHeight, 300u);
    // The application's view must be initialised with the new size, not just the framework's own
    // fields updated.
    EXPECT_EQ(fake_app::Get().viewWidth, 400u);
    EXPECT_EQ(s.notReady, 0);
    EXPECT_EQ(s.renderingActive, 1);

    // Minimising stops nothing but the frames; restoring a window needs no rebuild.
    Send(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(s.minimized, 1);
    // The size equals the one already in use and no display change is pending, so the count stays
    // at the one rebuild from the resize above.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
    EXPECT_EQ(s.minimized, 0);
    EXPECT_EQ(Rebuilds(), 1);

    // A failed rebuild ends the program with its report.
    platform::MachineProfile machine = platform::CurrentProfile();
    // Added after the first build succeeded, so only the rebuild meets the failure. Creating the
    // clipper is part of building for a window.
    machine.failures.push_back(Fail("IDirectDraw7::CreateClipper"));
    platform::test::UseProfile(machine);
    // The width differs from the current 400, which is what triggers the rebuild that now fails.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 300));
    EXPECT_TRUE(
        Logged("Kalvex *ERROR* : D3DFEInitialiseDirect3D() failed in D3DFEHandleWM_SIZE().\n"));
    EXPECT_EQ(platform::test::MessageBoxes().back().text,
              "Failed to recreate Direct3D variables\n");
    EXPECT_FALSE(IsWindow(s.window));
}

TEST_F(WindowProcedureTest, SizingKeepsTheCornerAndClampsTheClient) {
    ShellStateRecord &s = ShellState;
    // Memory limits shrink the larger side. At 600x600 with 6 bytes a pixel, 1000000 / (600*6)
    // gives 277 rows. With separate memory the frame fits, but 480000 / (600*2) allows 400 columns
    // of z-buffer. In the last row 1000 bytes allow no column at all, and the minimum lifts the
    // width to 128 regardless of memory.
    struct Case {
        const char *name;
        DWORD width, height; // proposed client size plus one (as dragged)
        int shared, zBufferOn;
        DWORD frameMemory, zMemory;
        DWORD expectedWidth, expectedHeight;
    } cases[] = {
        {"inside the limits", 401, 301, 1, 0, 64u << 20, 0, 401, 301},
        {"below the minimum", 50, 60, 1, 0, 64u << 20, 0, 128, 128},
        {"above the maximum", 2000, 1500, 1, 0, 64u << 20, 0, 1024, 768},
        // 32 bits over 800x600 need 1920000 bytes; 1000000 allow 416 columns.
        {"shared memory, wide", 800, 600, 1, 0, 1000000, 0, 416, 600},
        // With a 16-bit z-buffer: 48 bits a pixel; height shrinks when not wider.
        {"shared memory with z", 600, 600, 1, 1, 1000000, 0, 600, 277},
        {"separate z memory", 800, 600, 0, 1, 64u << 20, 480000, 400, 600},
        {"minimum wins over memory", 800, 600, 1, 0, 1000, 0, 128, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing comes before D3DFESetDefaults, which would otherwise lose what it sets, and the
        // test's own values follow last so that they win.
        memset(&s, 0, sizeof(s));
        D3DFESetDefaults();
        s.minWindowWidth = 128;
        s.minWindowHeight = 128;
        s.maxWindowWidth = 1024;
        s.maxWindowHeight = 768;
        s.borderWidth = 10;
        s.borderHeight = 40;
        s.screenBpp = 32;
        s.driverIndex = 0;
        s.deviceIndex = 0;
        s.zFormatIndex = 0;
        s.zBufferOn = c.zBufferOn;
        // The depth of the selected format gives the z-buffer's cost per pixel, 2 bytes here; it
        // counts only in the cases with zBufferOn set.
        s.devices[0][0].zFormats[0].dwZBufferBitDepth = 16;
        s.drivers[0].sharedVideoMemory = c.shared;
        s.drivers[0].freeFrameBufferMemory = c.frameMemory;
        s.drivers[0].freeZBufferMemory = c.zMemory;
        // Step 2 counts one pixel more than the client size.
        RECT rect = {100, 50, 100 + (LONG)(c.width + 10 - 1), 50 + (LONG)(c.height + 40 - 1)};
        D3DFEHandleWM_SIZING(&rect);
        // Left and top must not move; only the right and bottom edges are adjusted.
        EXPECT_EQ(rect.left, 100);
        EXPECT_EQ(rect.top, 50);
        EXPECT_EQ(rect.right, 100 + (LONG)(10 + c.expectedWidth - 1));
        EXPECT_EQ(rect.bottom, 50 + (LONG)(40 + c.expectedHeight - 1));
    }
}

// A second device and a second driver: choosing either rebuilds on it.
TEST_F(WindowProcedureTest, DeviceAndDriverChoicesRebuildOnThem) {
    platform::MachineProfile machine = Machine();
    for (const char *name : {"display", "second"}) {
        platform::DriverProfile driver;
        driver.name = name;
        driver.description = name;
        // The loop runs over the addresses of the GUIDs, so comparing pointers is enough to pick
        // the name.
        for (const GUID *guid : {&IID_IDirect3DRGBDevice, &IID_IDirect3DRefDevice}) {
            platform::DeviceProfile device;
            device.name = guid == &IID_IDirect3DRGBDevice ? "RGB Emulation" : "Reference";
            device.description = device.name;
            device.guid = *guid;
            driver.devices.push_back(device);
        }
        driver.devicesGiven = true;
        machine.drivers.push_back(driver);
    }
    // The second driver has fewer modes and devices than the window's indices.
    machine.drivers[1].modesGiven = true;
    machine.drivers[1].modes = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}};
    // Leaves the second driver with device 0 only, so device 1, chosen below on the first driver,
    // does not exist there.
    machine.drivers[1].devices.resize(1);
    Prepare(machine);
    ShellStateRecord &s = ShellState;
    ASSERT_EQ(s.deviceCount[0], 2);
    ASSERT_TRUE(Initialise());

    Command(29821);
    EXPECT_EQ(s.deviceIndex, 1);
    EXPECT_EQ(Rebuilds(), 1);
    EXPECT_EQ(s.renderingActive, 1);

    // The second driver renders full screen only; the check takes care of that.
    ASSERT_EQ(s.driverCount, 2);
    // A precondition: the current mode index lies past the end of the second driver's three modes,
    // so keeping it across the switch would point outside that driver's list.
    ASSERT_GE(s.modeIndex, s.modeCount[1]);
    Command(29811);
    EXPECT_EQ(Rebuilds(), 2);
    EXPECT_EQ(s.driverIndex, 1);
    EXPECT_EQ(s.fullScreen, 1);
    // Mode and device indices belong to one driver. The switch must replace both, here with the
    // driver's default mode and with device 0 in place of 1.
    EXPECT_EQ(s.modeIndex, s.defaultMode[1]);
    EXPECT_EQ(s.deviceIndex, 0);
    EXPECT_EQ(s.renderingActive, 1);
    D3DFEReleaseAll();
}

// A driver with as many devices as the tables hold: every device item works,
// the sixth to the tenth as well as the first five.
TEST_F(WindowProcedureTest, EveryDeviceOfAFullTableCanBeChosen) {
    platform::MachineProfile machine = Machine();
    platform::DriverProfile driver;
    driver.name = "display";
    driver.description = "display";
    // The devices share one GUID and differ only in name, so selecting by GUID could not tell them
    // apart; the index has to decide.
    for (int i = 0; i < D3DFE_MAX_DEVICES; i++) {
        platform::DeviceProfile device;
        device.name = "RGB Emulation " + std::to_string(i);
        device.description = device.name;
        device.guid = IID_IDirect3DRGBDevice;
        driver.devices.push_back(device);
    }
    driver.devicesGiven = true;
    machine.drivers.push_back(driver);
    Prepare(machine);
    ShellStateRecord &s = ShellState;
    ASSERT_EQ(s.deviceCount[0], D3DFE_MAX_DEVICES);
    ASSERT_TRUE(Initialise());

    int rebuilds = 0;
    // Runs downwards from the last device, so each choice differs from the one before it and must
    // rebuild; choosing the current device again would do nothing.
    for (int device = D3DFE_MAX_DEVICES - 1; device >= 5; device--) {
        SCOPED_TRACE(device);
        Command(29820 + device);
        EXPECT_EQ(s.deviceIndex, device);
        EXPECT_EQ(Rebuilds(), ++rebuilds);
        EXPECT_EQ(s.renderingActive, 1);
        // The check mark is read after the rebuild, so the menu must have followed the new device
        // index.
        EXPECT_EQ(GetMenuState(s.menuBar, 29820 + device, MF_BYCOMMAND) & MF_CHECKED,
                  (UINT)MF_CHECKED);
    }
    D3DFEReleaseAll();
}

} // namespace
