// One frame: the AUTOKILL end, clearing, lost surfaces, presentation and its
// failures, the capture of a chosen frame, and the frame-rate measures.
#include "framework/kalvex.h"
#include "framework/render.h"
#include "tests/framework/direct3d_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using RenderTest = Direct3DTest;

// With a limit of 0 the first call presents a frame and brings frameCount to 1. The second call
// finds the limit passed, shuts everything down and still returns TRUE, without asking the
// application for another frame.
TEST_F(RenderTest, AutoKillPresentsOneFrameMoreThanTheLimit) {
    Prepare();
    ASSERT_TRUE(Initialise());
    ShellState.autoKill = 1;
    ShellState.autoKillFrames = 0;
    EXPECT_TRUE(D3DFERender());
    EXPECT_EQ(ShellState.frameCount, 1);
    EXPECT_EQ(fake_app::Get().frames, 1);
    EXPECT_EQ(ShellState.autoKillFired, 0);

    EXPECT_TRUE(D3DFERender());
    // The message gives the frames presented, 1, and not the limit, 0.
    EXPECT_TRUE(Logged("Kalvex AUTOKILL : 1 frames elapsed, quitting application\n"));
    EXPECT_EQ(ShellState.autoKillFired, 1);
    EXPECT_EQ(fake_app::Get().frames, 1);
    EXPECT_EQ(ShellState.frameCount, 1);
    // The shut-down released everything and destroyed the window.
    EXPECT_EQ(fake_app::Count("FreeView"), 1);
    EXPECT_FALSE(IsWindow(ShellState.window));
}

// A clear is due when there is a target to clear, or a z-buffer whose clearing is not switched
// off. With a z-buffer, noZClear and no target, nothing is left to clear and the call must not be
// made.
TEST_F(RenderTest, ClearIsAskedOnlyForWhatExists) {
    struct Case {
        int clearTarget, zBuffer, noZClear;
        bool cleared;
    } cases[] = {
        {0, 0, 0, false}, {1, 0, 0, true}, {0, 1, 0, true}, {0, 1, 1, false}, {1, 1, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.clearTarget << c.zBuffer << c.noZClear);
        SetUp();
        platform::MachineProfile machine = Machine();
        // Making Clear fail turns its warning into a probe: the line is in the log exactly when
        // the call was made.
        machine.failures.push_back(Fail("IDirect3DDevice7::Clear"));
        Prepare(machine);
        ShellState.zBufferOn = c.zBuffer;
        ShellState.clearTarget = c.clearTarget;
        ShellState.noZClear = c.noZClear;
        ASSERT_TRUE(Initialise());
        // A failed clear is only a warning: the frame is still presented.
        EXPECT_TRUE(D3DFERender());
        EXPECT_EQ(Logged("Kalvex *WARNING* : Viewport clear failed in D3DFERender()\n"), c.cleared);
        EXPECT_EQ(ShellState.frameCount, 1);
        // Each row builds its own devices, so they are released before the next SetUp.
        D3DFEReleaseAll();
    }
}

// A failed flip or blit ends the frame with FALSE, while a failed wait for the vertical blank only
// warns. With a single full-screen buffer Flip is set to fail as well, but the frame succeeds
// because it is never called.
TEST_F(RenderTest, PresentationFailuresEndTheFrame) {
    struct Case {
        const char *name;
        int fullScreen, buffering;
        const char *operation;
        const char *line;
        BOOL result;
    } cases[] = {
        {"flip", 1, 2, "IDirectDrawSurface7::Flip",
         "Kalvex *ERROR* : Flip() failed in D3DFERender()\n", FALSE},
        {"single buffer needs no flip", 1, 1, "IDirectDrawSurface7::Flip", "Flip()", TRUE},
        {"blit", 0, 2, "IDirectDrawSurface7::Blt",
         "Kalvex *ERROR* : Blt() failed in D3DFERender()\n", FALSE},
        {"vertical blank", 0, 2, "IDirectDraw7::WaitForVerticalBlank",
         "Kalvex *WARNING* : WaitForVerticalBlank() failed in D3DFERender()\n", TRUE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        platform::MachineProfile machine = Machine();
        // The failure is planted in the machine profile before Prepare takes it.
        machine.failures.push_back(Fail(c.operation));
        Prepare(machine);
        ShellState.fullScreen = c.fullScreen;
        ShellState.bufferingMode = c.buffering;
        ASSERT_TRUE(Initialise());
        EXPECT_EQ(D3DFERender(), c.result);
        // Only a presented frame is counted.
        EXPECT_EQ(ShellState.frameCount, c.result ? 1 : 0);
        // The message is expected in every row but the single-buffer one, the only row that is
        // both full screen and successful. The vertical blank row succeeds too, but in a window,
        // so its warning is still required.
        EXPECT_EQ(Logged(c.line), !(c.result && c.fullScreen)) << Log();
        D3DFEReleaseAll();
    }
}

// The flag silences only the message: the frame fails and stays uncounted either way.
TEST_F(RenderTest, RenderSceneFailureIsReportedUnlessQuiet) {
    for (DWORD preferences : {0u, (DWORD)D3DFE_NO_FAILURE_MESSAGES}) {
        SetUp();
        Prepare();
        ASSERT_TRUE(Initialise());
        // This replaces all the preferences, so the first pass runs with none and the second with
        // the quiet flag alone.
        ShellState.preferences = preferences;
        fake_app::Get().renderSceneResult = FALSE;
        EXPECT_FALSE(D3DFERender());
        EXPECT_EQ(Logged("Kalvex *ERROR* : RenderScene failed in D3DFERender()\n"),
                  preferences == 0);
        EXPECT_EQ(ShellState.frameCount, 0);
        D3DFEReleaseAll();
    }
}

// The frame looks for lost surfaces itself and restores them before going on. If a restore fails,
// it logs the surface and then its own error, and returns FALSE.
TEST_F(RenderTest, LostSurfacesAreRestoredAndAFailedRestoreEndsTheFrame) {
    for (bool restoreFails : {false, true}) {
        SCOPED_TRACE(restoreFails);
        SetUp();
        platform::MachineProfile machine = Machine();
        if (restoreFails)
            machine.failures.push_back(Fail("IDirectDrawSurface7::Restore"));
        Prepare(machine);
        ShellState.fullScreen = 1;
        ShellState.zBufferOn = 1;
        ASSERT_TRUE(Initialise());
        // A desktop change loses the surfaces; full screen ignores the message itself.
        platform::test::ChangeDesktop(1024, 768, 32);
        MSG message;
        // Empties the queue first, so that whatever the desktop change posted is handled before
        // the frame is drawn.
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        // Without a surface that is really lost, the successful case would pass with nothing
        // restored.
        ASSERT_EQ(ShellState.primarySurface->IsLost(), DDERR_SURFACELOST);

        EXPECT_EQ(D3DFERender(), restoreFails ? FALSE : TRUE);
        // The software device's z-buffer is in system memory, which is never lost.
        EXPECT_FALSE(Logged("Kalvex *ERROR* : Failed to restore Z-Buffer surface\n"));
        EXPECT_EQ(Logged("Kalvex *ERROR* : Failed to restore primary surface\n"), restoreFails);
        EXPECT_EQ(Logged("Kalvex *ERROR* : CheckForLostSurfaces() failed in D3DFERender()\n"),
                  restoreFails);
        // A TRUE result alone could come from a skipped check, so the surface itself is asked
        // again.
        if (!restoreFails) {
            EXPECT_EQ(ShellState.primarySurface->IsLost(), DD_OK);
        }
        D3DFEReleaseAll();
    }
}

// Frame numbers count from 0, so captureFrame 2 means the third frame. After the rebuild three
// more frames are drawn, enough to reach number 2 again if counting starts afresh, and still no
// second picture may appear.
TEST_F(RenderTest, ChosenFrameIsCapturedOnceEvenAcrossARebuild) {
    // mkdtemp writes the final name over the X's, so this must be an array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/render_captureXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string directory = pattern;
    Prepare();
    // Written straight into the state, past the option pass, so the closing slash has to be
    // supplied here.
    snprintf(ShellState.captureDirectory, sizeof(ShellState.captureDirectory), "%s/", pattern);
    ShellState.captureFrame = 2;
    ASSERT_TRUE(Initialise());
    int capturedAfter = -1;
    for (int frame = 0; frame < 4; frame++) {
        ASSERT_TRUE(D3DFERender());
        // The test for a negative value keeps the first sighting; the file is still there after
        // later frames and would otherwise move the number on to 4.
        if (capturedAfter < 0 && access((directory + "/Screen00.bmp").c_str(), F_OK) == 0)
            capturedAfter = ShellState.frameCount;
    }
    // Captured right after the third presented frame (frame number 2).
    EXPECT_EQ(capturedAfter, 3);
    D3DFEReleaseAll();
    ASSERT_TRUE(Initialise());
    for (int frame = 0; frame < 3; frame++)
        ASSERT_TRUE(D3DFERender());
    D3DFEReleaseAll();
    EXPECT_NE(access((directory + "/Screen00.bmp").c_str(), F_OK), -1);
    // Captures are numbered, so a repeated one would turn up as Screen01.bmp beside the first.
    EXPECT_EQ(access((directory + "/Screen01.bmp").c_str(), F_OK), -1);
    std::string command = "rm -rf '" + directory + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

// A full-screen capture shows the frame just presented, whatever the number
// of buffers the flip cycles through.
TEST_F(RenderTest, FullScreenCaptureShowsTheFrameJustPresented) {
    // Colours a 16-bit mode keeps exactly, as the capture's blue, green, red bytes.
    const D3DCOLOR colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF};
    // A 16-bit mode keeps 5 bits of red and blue and 6 of green, so a full channel reads back as
    // 0xF8 or 0xFC. Red 0xFF0000 is therefore stored as 00 00 F8, blue byte first.
    const BYTE bytes[][3] = {{0x00, 0x00, 0xF8}, {0x00, 0xFC, 0x00}, {0xF8, 0x00, 0x00},
                             {0xF8, 0xFC, 0xF8}, {0x00, 0x00, 0x00}, {0xF8, 0x00, 0xF8}};
    // One, two and three buffers leave the presented picture in different places after a flip, and
    // the capture must find it each time.
    for (int buffering : {1, 2, 3}) {
        SCOPED_TRACE(buffering);
        SetUp();
        char pattern[] = "/tmp/render_captureXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        std::string directory = pattern;
        Prepare();
        ShellState.fullScreen = 1;
        ShellState.bufferingMode = buffering;
        snprintf(ShellState.captureDirectory, sizeof(ShellState.captureDirectory), "%s/", pattern);
        ShellState.captureFrame = 3;
        ASSERT_TRUE(Initialise());
        // Each frame fills the target with its own colour.
        fake_app::Get().onFrame = [&](int frame) {
            // The frame argument counts from 1, so the fourth call takes colours[3], white. The
            // frames before and after it are blue and black, which tells a capture of the wrong
            // buffer apart.
            ShellState.device->Clear(0, NULL, D3DCLEAR_TARGET, colours[frame - 1], 1.0f, 0);
        };
        // Five frames go one past the captured one and stay within the six colours.
        for (int frame = 0; frame < 5; frame++)
            ASSERT_TRUE(D3DFERender());
        D3DFEReleaseAll();

        std::ifstream file(directory + "/Screen00.bmp", std::ios::binary);
        std::vector<BYTE> bmp((std::istreambuf_iterator<char>(file)), {});
        ASSERT_GT(bmp.size(), 54u + 3 * 640 * 240);
        // The middle of the picture; frame number 3 is the fourth presented.
        const BYTE *pixel = &bmp[54 + 3 * 640 * 240 + 3 * 320];
        // The pixel starts at 54 + 460800 + 960 = 461814, after the header, 240 rows of 1920 bytes
        // and 320 pixels. A row of 1920 bytes is a multiple of 4 and needs no padding. White must
        // read F8 FC F8.
        EXPECT_EQ(std::vector<BYTE>(pixel, pixel + 3), std::vector<BYTE>(bytes[3], bytes[3] + 3));
        std::string command = "rm -rf '" + directory + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
}

TEST_F(RenderTest, FrameRateIsThatOfTheLastFrame) {
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    // Only sets the starting count for the next call; its result depends on when the rate was last
    // asked for, so it is dropped.
    D3DFEFrameRate();
    // Within one counter tick the elapsed count is taken as 1.
    EXPECT_EQ(D3DFEFrameRate(), (int)frequency.LowPart);
    QueryPerformanceCounter(&before);
    platform::test::AdvanceFakeClock(20);
    QueryPerformanceCounter(&after);
    // The expected rate comes from the counter's own readings on both sides of the step, so the
    // test holds for any counter frequency. The division drops the fraction.
    EXPECT_EQ(D3DFEFrameRate(), (int)(frequency.LowPart / (after.LowPart - before.LowPart)));
}

// The frames since the last tick are halved as whole numbers: 51 give 25 and a single one gives 0.
// When rendering is inactive, not ready or minimized, the rate is 0 whatever was counted.
TEST_F(RenderTest, TimerTurnsTwoSecondsOfFramesIntoARate) {
    struct Case {
        int renderingActive, notReady, minimized;
        int framesSinceTimer;
        int framesPerSecond;
    } cases[] = {
        {1, 0, 0, 51, 25}, {1, 0, 0, 1, 0}, {0, 0, 0, 50, 0}, {1, 1, 0, 50, 0}, {1, 0, 1, 50, 0}};
    for (const Case &c : cases) {
        ShellState.renderingActive = c.renderingActive;
        ShellState.notReady = c.notReady;
        ShellState.minimized = c.minimized;
        ShellState.framesSinceTimer = c.framesSinceTimer;
        // A value no row expects, so a rate of 0 must have been written and not just left over.
        ShellState.framesPerSecond = 99;
        D3DFETimerProc(NULL, WM_TIMER, D3DFE_TIMER_ID, 0);
        EXPECT_EQ(ShellState.framesPerSecond, c.framesPerSecond);
        // The count starts again after every tick, also when no rate was worked out, so frames
        // from a pause do not swell the next one.
        EXPECT_EQ(ShellState.framesSinceTimer, 0);
    }
}

} // namespace
