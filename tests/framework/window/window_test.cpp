// The window pieces start-up relies on: the window rectangle, the combined
// accelerator table, the frame-rate timer and the end of the window.
#include "framework/kalvex.h"
#include "framework/window/fitting.h"
#include "framework/window/menus.h"
#include "framework/window/window_procedure.h"
#include "tests/framework/framework_fixture.h"

#include <vector>

namespace {

using WindowTest = FrameworkTest;

TEST_F(WindowTest, WindowRectangleIsCentredBelowTheTopLine) {
    struct Case {
        DWORD screenWidth, screenHeight, windowWidth, windowHeight;
        DWORD preferences;
        LONG clientLeft, clientTop;
    } cases[] = {
        {1280, 1024, 640, 480, 0, 320, 272},
        {1281, 1025, 640, 480, 0, 320, 272},
        {640, 480, 640, 480, 0, 0, 38},
        {800, 600, 320, 240, D3DFE_NO_MENU, 240, 180},
        // Larger than the screen: at its left edge and below the top line.
        {1024, 768, 1025, 769, 0, 0, 38},
        {1024, 768, 8192, 8192, 0, 0, 38},
        {1024, 768, 2000, 500, 0, 0, 134},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screenWidth);
        SetUp();
        ShellState.screenWidth = c.screenWidth;
        ShellState.screenHeight = c.screenHeight;
        ShellState.windowWidth = c.windowWidth;
        ShellState.windowHeight = c.windowHeight;
        ShellState.windowStyle = 0x80CE0000;
        ShellState.preferences = c.preferences;
        D3DFEComputeWindowRect();

        // The last pixel is included in the rectangle, hence the -1 here and the +1 when the
        // frame's width and height are compared.
        RECT expected = {c.clientLeft, c.clientTop, c.clientLeft + (LONG)c.windowWidth - 1,
                         c.clientTop + (LONG)c.windowHeight - 1};
        // Room for a menu line is added only when there will be a menu.
        AdjustWindowRect(&expected, 0x80CE0000, !(c.preferences & D3DFE_NO_MENU));
        EXPECT_EQ(ShellState.frameLeft, expected.left);
        EXPECT_EQ(ShellState.frameTop, expected.top);
        EXPECT_EQ(ShellState.frameWidth, (DWORD)(expected.right - expected.left + 1));
        EXPECT_EQ(ShellState.frameHeight, (DWORD)(expected.bottom - expected.top + 1));
        EXPECT_EQ(ShellState.borderWidth, ShellState.frameWidth - c.windowWidth);
        EXPECT_EQ(ShellState.borderHeight, ShellState.frameHeight - c.windowHeight);
    }
}

// A client area wider than a rectangle's coordinates reach still gives a
// frame that starts on the screen and sizes that add up.
TEST_F(WindowTest, WindowRectangleOfAHugeClientStaysWithinItsCoordinates) {
    ShellState.screenWidth = 1024;
    ShellState.screenHeight = 768;
    // Neither size fits once the offset and border are added to it in a signed 32-bit coordinate,
    // so plain addition would overflow.
    ShellState.windowWidth = 0xFFFFFFFF;
    ShellState.windowHeight = 0x7FFFFFFF;
    ShellState.windowStyle = 0x80CE0000;
    D3DFEComputeWindowRect();
    // An empty rectangle at the client's corner. Adjusting it yields the left and top border
    // offsets without any large numbers.
    RECT menu = {0, 38, 0, 38};
    AdjustWindowRect(&menu, 0x80CE0000, TRUE);
    EXPECT_EQ(ShellState.frameLeft, menu.left);
    EXPECT_EQ(ShellState.frameTop, menu.top);
    // The right edge stops at 0x7FFFFFFF, so the inclusive width is 0x7FFFFFFF - left + 1, which
    // is 0x80000000 - left.
    EXPECT_EQ(ShellState.frameWidth, 0x80000000u - (DWORD)menu.left);
    // With the bottom edge at the coordinate limit, only the part above the client remains as
    // border.
    EXPECT_EQ(ShellState.borderHeight, (DWORD)(38 - menu.top));
    EXPECT_EQ(ShellState.frameHeight, 0x7FFFFFFFu - 38 + 1 + ShellState.borderHeight);
}

// The combined table's entries, read back from the stand-in.
std::vector<ACCEL> CombinedEntries() {
    // Without a buffer the call returns the number of entries; the second call then copies them.
    int count = CopyAcceleratorTableA(ShellState.accelerators, nullptr, 0);
    std::vector<ACCEL> entries(count > 0 ? count : 0);
    if (count > 0)
        CopyAcceleratorTableA(ShellState.accelerators, entries.data(), count);
    return entries;
}

TEST_F(WindowTest, AcceleratorsPutTheApplicationsKeysFirst) {
    // The combined table holds at most 50 entries, 7 of them the framework's. 43 application
    // entries just fit; with 44 the whole application table is left out, not just the surplus, and
    // a warning is logged.
    struct Case {
        int applicationEntries; // -1: no application table
        int combined;
        bool warned;
    } cases[] = {{-1, 7, false}, {11, 18, false}, {43, 50, false}, {44, 7, true}};
    // Both the entries and their order are compared, so a change to the framework's table has to
    // be repeated here.
    const ACCEL framework[] = {
        {FALT | FVIRTKEY, VK_RETURN, 49809},
        {FVIRTKEY, VK_ESCAPE, 19802},
        {FVIRTKEY, VK_TAB, 19804},
        {FVIRTKEY, VK_F4, 39805},
        {FVIRTKEY, VK_F5, 39810},
        {FVIRTKEY, VK_F6, 39823},
        {FVIRTKEY, VK_F12, 19803},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.applicationEntries);
        SetUp();
        std::vector<ACCEL> application;
        // Keys repeat after 26 entries, but the command numbers stay unique, so the comparison
        // still detects entries in the wrong order. With -1 the loop does not run.
        for (int i = 0; i < c.applicationEntries; i++)
            application.push_back({FVIRTKEY | FCONTROL, (WORD)('A' + i % 26), (WORD)(40000 + i)});
        HACCEL applicationTable = nullptr;
        if (c.applicationEntries >= 0) {
            applicationTable = CreateAcceleratorTableA(application.data(), (int)application.size());
            // The same field is input and output: D3DFEBuildAccelerators finds the application's
            // table here and leaves the combined one in its place.
            ShellState.accelerators = applicationTable;
        }
        D3DFEBuildAccelerators();

        std::vector<ACCEL> entries = CombinedEntries();
        ASSERT_EQ((int)entries.size(), c.combined);
        // Index of the first framework entry, which is also the number of application entries
        // kept; 0 when they were dropped.
        int first = c.combined - 7;
        for (int i = 0; i < first; i++) {
            EXPECT_EQ(entries[i].key, application[i].key);
            EXPECT_EQ(entries[i].cmd, application[i].cmd);
        }
        for (int i = 0; i < 7; i++) {
            EXPECT_EQ(entries[first + i].fVirt, framework[i].fVirt);
            EXPECT_EQ(entries[first + i].key, framework[i].key);
            EXPECT_EQ(entries[first + i].cmd, framework[i].cmd);
        }
        EXPECT_EQ(Logged("Kalvex *WARNING* : Number of accelerators is too high : disabling "
                         "user accelerators\n"),
                  c.warned);
        // The result is a separate table, and the application's own stays valid, so both are
        // destroyed here.
        EXPECT_NE(ShellState.accelerators, applicationTable);
        DestroyAcceleratorTable(ShellState.accelerators);
        if (applicationTable)
            DestroyAcceleratorTable(applicationTable);
    }
}

TEST_F(WindowTest, TimerTurnsCountedFramesIntoARate) {
    // The rate is half the counted frames, rounded down: 121 gives 60. When rendering is inactive,
    // not ready or minimised, the rate is 0 whatever was counted.
    struct Case {
        int renderingActive, notReady, minimized, framesSinceTimer, framesPerSecond;
    } cases[] = {
        {1, 0, 0, 121, 60}, {1, 0, 0, 0, 0},   {0, 0, 0, 121, 0},
        {1, 1, 0, 121, 0},  {1, 0, 1, 121, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.framesSinceTimer);
        ShellState.renderingActive = c.renderingActive;
        ShellState.notReady = c.notReady;
        ShellState.minimized = c.minimized;
        ShellState.framesSinceTimer = c.framesSinceTimer;
        // A value none of the cases expects, so a rate of 0 shows that the timer wrote it.
        ShellState.framesPerSecond = 99;
        D3DFETimerProc(nullptr, WM_TIMER, D3DFE_TIMER_ID, 0);
        EXPECT_EQ(ShellState.framesPerSecond, c.framesPerSecond);
        // The count starts again even when no rate was computed, so frames from before a pause do
        // not enter the next one.
        EXPECT_EQ(ShellState.framesSinceTimer, 0);
    }
}

} // namespace
