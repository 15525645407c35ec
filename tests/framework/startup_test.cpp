// WinMain from start to end on machine profiles: the failure rows, a normal
// run, the main loop's quit handling, and the small shut-down helpers.
#include "framework/direct3d_setup.h"
#include "framework/kalvex.h"
#include "framework/startup.h"
#include "framework/window/window_procedure.h"
#include "tests/framework/framework_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// WinMain runs that end through the normal exit path finish the log with this line. Tests compare
// it with EndsWith(), so a message logged after it makes them fail.
const char kEndOfProgram[] = "Kalvex : End of program\n";

// Each test runs the real WinMain, or one of its helpers, inside the test process. gtest calls
// SetUp() once per test, so a test that loops over rows calls SetUp() again at the top of every
// row.
class StartupTest : public FrameworkTest {
protected:
    // A desktop large enough for the default window on a current Windows.
    platform::MachineProfile Machine() {
        platform::MachineProfile profile;
        profile.desktopWidth = 1280;
        profile.desktopHeight = 1024;
        profile.desktopBpp = 32;
        return profile;
    }

    // Installs the profile first, because WinMain asks the platform about the machine as soon as
    // it starts. Returns WinMain's exit code; the log, the message boxes and ShellState can still
    // be read afterwards.
    int Run(const platform::MachineProfile &profile, const char *commandLine = "") {
        platform::test::UseProfile(profile);
        // WinMain takes a writable char pointer, so the literal is copied. The + 1 takes the
        // terminator along, and an empty command line still gives a buffer of one zero byte.
        std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);
        return WinMain((HINSTANCE)(UINT_PTR)0x400000, nullptr, line.data(), SW_SHOWDEFAULT);
    }

    // The length test has to come first: with a text shorter than the ending, the unsigned
    // subtraction would wrap and compare() would throw.
    static bool EndsWith(const std::string &text, const std::string &end) {
        return text.size() >= end.size() &&
               text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
};

// One way for the start to fail and what must be seen afterwards. Both hooks may be null: machine
// edits the profile before the run, application runs inside StartApplication.
struct FailureRow {
    const char *name;
    std::function<void(platform::MachineProfile &)> machine;
    std::function<void()> application;
    std::vector<std::string> logLines; // in order, each ended by a line feed
    std::vector<std::string> boxTexts; // in order
    bool ownedByWindow;                // the last box
    UINT icon;                         // the last box
    // Also decides the expected box caption: D3DFEConfigure() sets "App" from within
    // StartApplication, and until then the default "Kalvex" stands.
    bool startApplication;
    bool endApplication;
};

// The rows follow the order of the start sequence. The first four fail before StartApplication is
// called, the last three after it, and then EndApplication must be called as well.
TEST_F(StartupTest, EveryStartupFailureReportsOnceAndEndsWithExitCodeZero) {
    const FailureRow rows[] = {
        {"Windows 3.1",
         [](platform::MachineProfile &m) {
             m.windowsMajor = 3;
             m.windowsMinor = 10;
             m.windowsPlatform = VER_PLATFORM_WIN32s;
         },
         nullptr,
         {"Kalvex *ERROR* : Windows 98 minimum is required to run Kalvex for DirectX 7.\n"},
         {"Windows 98 minimum is required to run Kalvex for DirectX 7."},
         false,
         MB_ICONERROR,
         false,
         false},
        {"8-bit desktop",
         [](platform::MachineProfile &m) { m.desktopBpp = 8; },
         nullptr,
         {"Kalvex *ERROR* : Color depth is lower than 16 bpp.\n"},
         {"Can not run program with a color depth of 8\nColor depth must be at least 16 bpp"},
         false,
         MB_ICONERROR,
         false,
         false},
        {"window not created",
         [](platform::MachineProfile &m) { m.windowCreationFails = true; },
         nullptr,
         {"Kalvex *ERROR* : Window could not be created\n"},
         {"Unable to create Window"},
         false,
         MB_ICONERROR,
         false,
         false},
        {"only 8-bit display modes",
         [](platform::MachineProfile &m) {
             // The desktop keeps its 32 bits from Machine(), so the run passes the desktop depth
             // check and fails only when the driver's own modes, all 8-bit, are searched.
             platform::DriverProfile driver;
             driver.modesGiven = true;
             driver.modes = {{640, 480, 8}, {800, 600, 8}};
             m.drivers = {driver};
         },
         nullptr,
         {"Kalvex *ERROR* : No display modes were found for that DirectDraw device\n",
          "Kalvex *ERROR* : D3DFEGetDirectDrawConfig() failed.\n"},
         {"DirectDraw configuration does not match minimal requirements"},
         false,
         MB_ICONERROR,
         false,
         false},
        {"secondary driver wanted on a single-driver machine",
         [](platform::MachineProfile &m) { m.drivers = {platform::DriverProfile()}; },
         [] { D3DFEConfigure("App", nullptr, nullptr, nullptr, D3DFE_SECONDARY); },
         {"Kalvex *ERROR* : No secondary device exists so it can't be forced On!\n"},
         {"Secondary device has been selected in the User Preferences\nbut no secondary device "
          "is available. Exiting program"},
         false,
         MB_ICONWARNING,
         true,
         true},
        {"InitView failed",
         nullptr,
         [] {
             // The failure is reported at two levels: once where InitView() is called and once
             // more by WinMain, which gives two log lines and two boxes.
             fake_app::Get().initViewResult = FALSE;
             D3DFEConfigure("App", nullptr, nullptr, nullptr, 0);
         },
         {"Kalvex *ERROR* : InitView() failed.\n",
          "Kalvex *ERROR* : D3DFEInitialiseDirect3D() failed in Winmain().\n"},
         {"The InitView() function has failed\nExiting program", "Failed to initialise Direct3D\n"},
         true,
         MB_ICONERROR,
         true,
         true},
        {"InitView failed without failure messages",
         nullptr,
         [] {
             // D3DFE_NO_FAILURE_MESSAGES silences only the inner report about InitView().
             // WinMain's own line and box remain, so one of each is expected here instead of two.
             fake_app::Get().initViewResult = FALSE;
             D3DFEConfigure("App", nullptr, nullptr, nullptr, D3DFE_NO_FAILURE_MESSAGES);
         },
         {"Kalvex *ERROR* : D3DFEInitialiseDirect3D() failed in Winmain().\n"},
         {"Failed to initialise Direct3D\n"},
         true,
         MB_ICONERROR,
         true,
         true},
    };
    for (const FailureRow &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        platform::MachineProfile machine = Machine();
        if (row.machine)
            row.machine(machine);
        // Assigned even when the row has no hook, because the empty function then replaces the
        // hook of the row before.
        fake_app::Get().onStart = row.application;

        EXPECT_EQ(Run(machine), 0);

        // The lines are joined without gaps and followed directly by the end line, so a message
        // between them or in another order fails. Whatever the start logged earlier is not
        // compared.
        std::string expectedEnd;
        for (const std::string &line : row.logLines)
            expectedEnd += line;
        EXPECT_TRUE(EndsWith(Log(), expectedEnd + kEndOfProgram)) << Log();
        // First and last position are equal when the line occurs once. They are also equal when it
        // is absent, but the EndsWith check above reports that case.
        for (const std::string &line : row.logLines)
            EXPECT_EQ(Log().find(line), Log().rfind(line)) << "logged once: " << line;

        const std::vector<platform::test::RecordedMessageBox> &boxes =
            platform::test::MessageBoxes();
        // Fatal on purpose: the loop below indexes boxTexts by the number of boxes, and back()
        // needs at least one box.
        ASSERT_EQ(boxes.size(), row.boxTexts.size());
        for (size_t i = 0; i < boxes.size(); i++) {
            EXPECT_EQ(boxes[i].text, row.boxTexts[i]);
            EXPECT_EQ(boxes[i].caption, row.startApplication ? "App" : "Kalvex");
        }
        // Owner and icon are checked on the last box only; the InitView row shows two. The window
        // handle is read after WinMain has returned, so ShellState must still hold its value then.
        EXPECT_EQ(boxes.back().owner, row.ownedByWindow ? ShellState.window : nullptr);
        EXPECT_EQ(boxes.back().type, MB_OK | row.icon);

        EXPECT_EQ(fake_app::Count("StartApplication"), row.startApplication ? 1 : 0);
        EXPECT_EQ(fake_app::Count("EndApplication"), row.endApplication ? 1 : 0);
        EXPECT_EQ(fake_app::Count("FreeView"), 0) << "no InitView succeeded";
        EXPECT_EQ(fake_app::Get().frames, 0);
    }
}

// The start size steps down with the screen, 640x480, 512x384, then 320x240. The largest size is
// 1024x768 unless the screen is smaller: 1280x1024 keeps 1024x768, while 720x576 limits it to
// 720x576.
TEST_F(StartupTest, StartWindowSizeFollowsTheScreen) {
    struct Case {
        int screenWidth, screenHeight;
        DWORD windowWidth, windowHeight, maxWidth, maxHeight;
    } cases[] = {
        {1280, 1024, 640, 480, 1024, 768},
        {720, 576, 512, 384, 720, 576},
        {600, 400, 320, 240, 600, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screenWidth);
        SetUp();
        platform::MachineProfile machine = Machine();
        machine.desktopWidth = c.screenWidth;
        machine.desktopHeight = c.screenHeight;
        // A kill time of 0 gives the shortest complete run: one frame is drawn, then the program
        // quits with the autokill exit code.
        EXPECT_EQ(Run(machine, "-AUTOKILL_TIME=0"), D3DFE_AUTOKILL_EXIT_CODE);
        EXPECT_EQ(ShellState.windowWidth, c.windowWidth);
        EXPECT_EQ(ShellState.windowHeight, c.windowHeight);
        EXPECT_EQ(ShellState.maxWindowWidth, c.maxWidth);
        EXPECT_EQ(ShellState.maxWindowHeight, c.maxHeight);
        // The application must be told the same width that ShellState holds, not the default or
        // the screen's.
        EXPECT_EQ(fake_app::Get().viewWidth, c.windowWidth);
    }
}

TEST_F(StartupTest, ApplicationSeesItsCommandLineAndTheDefaultChoice) {
    // Neither a usable index nor the default of -1, so the check for 0 below fails if the hook
    // never ran.
    int driverAtStart = -2;
    HWND windowVariable = nullptr;
    fake_app::Get().onStart = [&] {
        driverAtStart = ShellState.driverIndex;
        // The window must already exist when StartApplication runs, so the application can ask for
        // it there.
        D3DFEGetVariable(D3DFE_VAR_WINDOW, &windowVariable);
        D3DFEConfigure("Configured", nullptr, nullptr, nullptr, D3DFE_ZBUFFER);
    };
    // Autokill options are recognised in any letter case and removed before the application sees
    // the line. The -Buffer option is applied too but stays in the text, and everything left is
    // turned to upper case.
    EXPECT_EQ(Run(Machine(), "level -autokill_time=2 -Buffer=1 extra"), D3DFE_AUTOKILL_EXIT_CODE);

    const fake_app::State &app = fake_app::Get();
    EXPECT_EQ(app.commandLine, "LEVEL -BUFFER=1 EXTRA");
    EXPECT_EQ(app.startWindow, ShellState.window);
    EXPECT_EQ(windowVariable, ShellState.window);
    EXPECT_EQ(driverAtStart, 0);
    EXPECT_STREQ(ShellState.caption, "Configured");
    EXPECT_EQ(ShellState.zBufferOn, 1);
    // The default mode is 2, so a 1 cannot be a leftover start value.
    EXPECT_EQ(ShellState.bufferingMode, 1) << "the options override the application";
}

// The two styles differ by 0x00040000, which is WS_THICKFRAME: 0x80CE0000 without that bit is
// 0x80CA0000. The stored style and the style of the live window are both checked.
TEST_F(StartupTest, FixedWindowLosesItsSizingFrame) {
    struct Case {
        DWORD preferences;
        DWORD style;
    } cases[] = {{0, 0x80CE0000}, {D3DFE_FIXED_WINDOW, 0x80CA0000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preferences);
        SetUp();
        LONG styleWhileRunning = 0;
        fake_app::Get().onStart = [&] {
            D3DFEConfigure("App", nullptr, nullptr, nullptr, c.preferences);
        };
        // The style has to be read during a frame, because the window no longer exists when Run()
        // returns.
        fake_app::Get().onFrame = [&](int) {
            styleWhileRunning = GetWindowLongA(ShellState.window, GWL_STYLE);
        };
        EXPECT_EQ(Run(Machine(), "-AUTOKILL_TIME=0"), D3DFE_AUTOKILL_EXIT_CODE);
        EXPECT_EQ(ShellState.windowStyle, c.style);
        // Only the frame bit is compared, since the live window may carry further bits, such as
        // visibility, that the stored style lacks.
        EXPECT_EQ((DWORD)styleWhileRunning & WS_THICKFRAME, c.style & WS_THICKFRAME);
    }
}

// The application gets 511 characters, which with the terminator fill 512 bytes. The option starts
// after 600 letters, well past that cut, yet it still ends the run, so options must be read from
// the full line.
TEST_F(StartupTest, OverlongCommandLineIsCutForTheApplication) {
    std::string line(600, 'a');
    line += " -AUTOKILL_TIME=0";
    EXPECT_EQ(Run(Machine(), line.c_str()), D3DFE_AUTOKILL_EXIT_CODE);
    EXPECT_EQ(fake_app::Get().commandLine, std::string(511, 'A'));
    EXPECT_TRUE(Logged("Kalvex AUTOKILL : 1 frames elapsed, quitting application\n"))
        << "options past the cut are still applied";
}

TEST_F(StartupTest, AutoKillRunEndsWithExitCode555) {
    // Without a time the default of 20 applies, and the frame that passes the limit is drawn as
    // well, which makes 21. In the same way a time of 0 gives 1 frame.
    EXPECT_EQ(Run(Machine(), "-AUTOKILL"), D3DFE_AUTOKILL_EXIT_CODE);
    EXPECT_EQ(fake_app::Get().frames, 21);
    EXPECT_TRUE(EndsWith(Log(), "Kalvex AUTOKILL : 21 frames elapsed, quitting application\n" +
                                    std::string(kEndOfProgram)))
        << Log();
    // The view must be freed before the application is ended, and each of the four calls happens
    // exactly once.
    const std::vector<std::string> expected = {"StartApplication", "InitView", "FreeView",
                                               "EndApplication"};
    EXPECT_EQ(fake_app::Get().calls, expected);
    EXPECT_FALSE(IsWindow(ShellState.window));
    EXPECT_TRUE(platform::test::MessageBoxes().empty());
}

// The ordinary way out: the system menu's close command destroys the window, and unlike an
// autokill run the exit code is 0.
TEST_F(StartupTest, CloseCommandEndsWithExitCodeZero) {
    fake_app::Get().onFrame = [](int frame) {
        // Posted, not sent, so the command waits in the queue until the main loop fetches it and
        // the window is not destroyed in the middle of a frame.
        if (frame == 3)
            PostMessageA(ShellState.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    EXPECT_EQ(Run(Machine()), 0);
    EXPECT_TRUE(EndsWith(Log(), kEndOfProgram));
    EXPECT_EQ(fake_app::Count("FreeView"), 1);
    EXPECT_EQ(fake_app::Count("EndApplication"), 1);
    EXPECT_FALSE(IsWindow(ShellState.window));
}

// Frame 2 queues three messages. The loop dispatches the first, stops at the quit message, draws
// one more frame and returns 7, the quit message's wParam, while the third message stays queued.
TEST_F(StartupTest, QuitInTheMiddleOfABatchLeavesTheRestQueued) {
    fake_app::Get().onFrame = [](int frame) {
        if (frame != 2)
            return;
        PostMessageA(ShellState.window, WM_USER + 1, 0, 0);
        // PostQuitMessage() would not do here: Windows delivers its WM_QUIT only once the posted
        // messages are used up, so it could not stand between two others.
        PostMessageA(ShellState.window, WM_QUIT, 7, 0);
        PostMessageA(ShellState.window, WM_USER + 2, 0, 0);
    };
    EXPECT_EQ(Run(Machine()), 7);

    const std::vector<UINT> &seen = fake_app::Get().messages;
    EXPECT_NE(std::find(seen.begin(), seen.end(), (UINT)(WM_USER + 1)), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), (UINT)(WM_USER + 2)), seen.end());
    EXPECT_EQ(fake_app::Get().frames, 3) << "one more frame after the quit message";
    MSG left;
    // Fatal if the queue is empty, because left would then be read without having been filled.
    ASSERT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(left.message, (UINT)(WM_USER + 2));
    // This quit message did not come from the end of the window: release what is left.
    D3DFEShutDown();
}

// A failed frame ends the main loop but still passes through the normal shut-down with exit code
// 0. The flag for failure messages only decides whether the failure is logged and shown.
TEST_F(StartupTest, FailedFrameIsReportedAndEndsTheProgram) {
    struct Case {
        DWORD flags;
        bool reported;
    } cases[] = {{0, true}, {D3DFE_NO_FAILURE_MESSAGES, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        SetUp();
        fake_app::Get().onStart = [&] {
            D3DFEConfigure("App", nullptr, nullptr, nullptr, c.flags);
        };
        // Frames count from 1: frame 1 succeeds, frame 2 fails, and no third frame may follow,
        // hence the count of 2.
        fake_app::Get().onFrame = [](int frame) { fake_app::Get().renderSceneResult = frame < 2; };
        EXPECT_EQ(Run(Machine()), 0);
        EXPECT_EQ(fake_app::Get().frames, 2);
        // Comparing with the flag tests both directions: the line must be there in the first case
        // and must be missing in the second.
        EXPECT_EQ(Logged("Kalvex *ERROR* : RenderScene failed in D3DFERender()\n"), c.reported);
        EXPECT_EQ(Logged("Kalvex : D3DFERender() has failed! Aborting program\n"), c.reported);
        const std::vector<platform::test::RecordedMessageBox> &boxes =
            platform::test::MessageBoxes();
        ASSERT_EQ(boxes.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(boxes[0].text, "Rendering has failed\nAborting program");
            EXPECT_EQ(boxes[0].owner, ShellState.window);
            EXPECT_EQ(boxes[0].type, (UINT)(MB_OK | MB_ICONERROR));
        }
        // InitView succeeded in this run, so the view must be freed, unlike in the rows where
        // InitView itself fails.
        EXPECT_EQ(fake_app::Count("FreeView"), 1);
        EXPECT_TRUE(EndsWith(Log(), kEndOfProgram));
    }
}

// Calls the check directly, asking for version 4.0 each time. The major version decides first:
// 3.51 fails although its minor number is larger than 0. The service pack counts only on the NT
// platform and only when one is wanted.
TEST_F(StartupTest, WindowsVersionCheck) {
    const char *key = "System\\CurrentControlSet\\Control\\Windows";
    struct Case {
        const char *name;
        DWORD major, minor, platformId;
        DWORD wantedServicePack;
        // Only the low part of the number counts: 0x10002 is larger than 3 as a whole, but its low
        // word is 2, so service pack 3 is not reached.
        int csdVersion; // -1: no registry value
        BOOL passes;
    } cases[] = {
        {"Windows 95", 4, 0, VER_PLATFORM_WIN32_WINDOWS, 0, -1, TRUE},
        {"NT 4.0", 4, 0, VER_PLATFORM_WIN32_NT, 0, -1, TRUE},
        {"NT 3.51", 3, 51, VER_PLATFORM_WIN32_NT, 0, -1, FALSE},
        {"Windows 10", 10, 0, VER_PLATFORM_WIN32_NT, 0, -1, TRUE},
        {"NT 4.0 service pack 3", 4, 0, VER_PLATFORM_WIN32_NT, 3, 0x0003, TRUE},
        {"NT 4.0 service pack 2", 4, 0, VER_PLATFORM_WIN32_NT, 3, 0x10002, FALSE},
        {"NT 4.0 without the registry value", 4, 0, VER_PLATFORM_WIN32_NT, 3, -1, FALSE},
        {"Windows 95 ignores service packs", 4, 0, VER_PLATFORM_WIN32_WINDOWS, 3, -1, TRUE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        platform::MachineProfile machine;
        machine.windowsMajor = c.major;
        machine.windowsMinor = c.minor;
        machine.windowsPlatform = c.platformId;
        // With -1 the value is left out altogether. That fails when a service pack is wanted and
        // does no harm when the wanted pack is 0.
        if (c.csdVersion >= 0) {
            platform::RegistryValue value;
            value.type = REG_DWORD;
            DWORD data = (DWORD)c.csdVersion;
            // The registry holds raw bytes, so the number is stored as the four bytes it has in
            // memory.
            value.data.assign((const BYTE *)&data, (const BYTE *)&data + sizeof(data));
            machine.registry[key]["CSDVersion"] = value;
        }
        platform::test::UseProfile(machine);
        EXPECT_EQ(D3DFECheckWindowsVersion(4, 0, c.wantedServicePack), c.passes);
    }
}

// Windows keeps a display count that every ShowCursor() call moves by one. D3DFEShowCursor() must
// move it only when the state changes, otherwise repeated calls would need as many calls to undo
// them.
TEST_F(StartupTest, ShowCursorKeepsTheCountBalanced) {
    // ShowCursor() returns the new count, so reading it means raising it by one, subtracting that
    // one, and lowering it again. From 0 it returns 1, gives 0 and leaves 0 behind.
    auto displayCount = [] {
        int count = ShowCursor(TRUE) - 1;
        ShowCursor(FALSE);
        return count;
    };
    const int start = displayCount();
    D3DFEShowCursor(TRUE);
    EXPECT_EQ(displayCount(), start) << "already shown";
    // Two hide calls in a row lower the count once, and the two show calls further down raise it
    // once.
    D3DFEShowCursor(FALSE);
    D3DFEShowCursor(FALSE);
    EXPECT_EQ(displayCount(), start - 1);
    EXPECT_EQ(ShellState.cursorShown, 0);
    D3DFEShowCursor(TRUE);
    D3DFEShowCursor(TRUE);
    EXPECT_EQ(displayCount(), start);
    EXPECT_EQ(ShellState.cursorShown, 1);
}

// Nothing is called here, so the test reads what the fixture's SetUp() leaves behind. Other tests
// rely on several of these values, such as the 20 autokill frames and the buffering mode 2.
TEST_F(StartupTest, DefaultsAreTheStartValues) {
    const ShellStateRecord &s = ShellState;
    EXPECT_STREQ(s.caption, "Kalvex");
    EXPECT_STREQ(s.pausedMessage, "Loading");
    EXPECT_STREQ(s.captureDirectory, "");
    EXPECT_EQ(s.windowWidth, 640u);
    EXPECT_EQ(s.windowHeight, 480u);
    EXPECT_EQ(s.maxWindowWidth, 1024u);
    EXPECT_EQ(s.maxWindowHeight, 768u);
    EXPECT_EQ(s.minWindowWidth, 128u);
    EXPECT_EQ(s.minWindowHeight, 128u);
    EXPECT_EQ(s.notReady, 1);
    EXPECT_EQ(s.internalChange, 1);
    EXPECT_EQ(s.vsync, 1);
    EXPECT_EQ(s.renderingActive, 0);
    EXPECT_EQ(s.bufferingMode, 2);
    EXPECT_EQ(s.autoKillFrames, 20);
    EXPECT_EQ(s.clearColour, 0x00969696u);
    EXPECT_EQ(s.captureFrame, -1);
    EXPECT_EQ(s.setting, -1);
    // Index fields start at -1 because 0 is a valid entry: a cleared record would look as if the
    // first driver, mode and device had been chosen.
    EXPECT_EQ(s.driverIndex, -1);
    EXPECT_EQ(s.modeIndex, -1);
    EXPECT_EQ(s.deviceIndex, -1);
    EXPECT_EQ(s.zFormatIndex, -1);
    EXPECT_EQ(TextureTable.opaqueFormat, -1);
    EXPECT_EQ(TextureTable.translucentFormat, -1);
    EXPECT_EQ(TextureTable.textureCount, 0);
}

// D3DFESetDefaults() must not simply clear the record. The counters, the option width and the
// screen width survive, while autoKill is reset, which shows that the call did its work.
TEST_F(StartupTest, DefaultsKeepTheCountersAndOptionValues) {
    ShellState.frameCount = 5;
    ShellState.driverCount = 2;
    ShellState.optionWidth = 800;
    ShellState.defaultScreenWidth = 1024;
    ShellState.autoKill = 1;
    D3DFESetDefaults();
    EXPECT_EQ(ShellState.frameCount, 5);
    EXPECT_EQ(ShellState.driverCount, 2);
    EXPECT_EQ(ShellState.optionWidth, 800);
    EXPECT_EQ(ShellState.defaultScreenWidth, 1024);
    EXPECT_EQ(ShellState.autoKill, 0);
}

} // namespace
