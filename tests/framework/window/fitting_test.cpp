// Checking a requested configuration on a machine: the corrections, their
// boxes with OK and with Cancel, and the video-memory arithmetic.
#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/window/fitting.h"
#include "tests/framework/framework_fixture.h"

#include <string>
#include <vector>

namespace {

// Sorted modes of driver 0 on this machine.
enum {
    // The values are positions in the enumerated mode list: 32-bit modes before 16-bit ones,
    // larger sizes first within a depth. SetUp lists the same modes in a different order, so a
    // change to the sorting or to that list must be matched here.
    k1024x768x32,
    k800x600x32,
    k640x480x32,
    k1024x768x16,
    k800x600x16,
    k640x480x16,
};

// The values D3DFECheckRenderingVariables may correct. Tests fill this by position, so {0, 1,
// k800x600x32, 0, 0, 2, 1} means driver 0, full screen, that mode, no z-buffer, z format 0, double
// buffering, device 1.
struct Request {
    int driver, fullScreen, mode, zBuffer, zFormat, buffering, device;
};

// SetUp describes a machine, Start enumerates it and sets the current state, and Check runs a
// request against that state. Changes to `machine` belong between SetUp and Start; changes to
// ShellState belong after Start, which overwrites many of its fields.
class FittingTest : public FrameworkTest {
protected:
    // A 1024 x 768 x 32 desktop. Driver 0 renders in a window and offers RGB
    // Emulation and a HAL that renders 16 and 32 bits; driver 1 is full screen
    // only with a HAL. Both share 16 MB between frame and z-buffers.
    void SetUp() override {
        FrameworkTest::SetUp();
        // Starts from an empty profile, so a table case doesn't inherit the changes an earlier one
        // made to the machine.
        machine = platform::MachineProfile();
        machine.desktopWidth = 1024;
        machine.desktopHeight = 768;
        machine.desktopBpp = 32;
        platform::DriverProfile primary;
        primary.modesGiven = true;
        primary.modes = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16},
                         {640, 480, 32}, {800, 600, 32}, {1024, 768, 32}};
        primary.videoMemory = 16u << 20;
        primary.devicesGiven = true;
        // The order gives the device indices used in the tests: 0 is the software device, 1 the
        // HAL.
        primary.devices = {Device("RGB Emulation", IID_IDirect3DRGBDevice, false),
                           Device("Direct3D HAL", IID_IDirect3DHALDevice, true)};
        platform::DriverProfile secondary = primary;
        secondary.description = "Second monitor";
        secondary.devices = {Device("RGB Emulation", IID_IDirect3DRGBDevice, false),
                             Device("Direct3D HAL", IID_IDirect3DHALDevice, true)};
        machine.drivers = {primary, secondary};
    }

    static platform::DeviceProfile Device(const char *name, const GUID &guid, bool hardware) {
        platform::DeviceProfile device;
        device.name = name;
        device.description = name;
        device.guid = guid;
        device.hardware = hardware;
        // Both depths can be rendered by default; a test that needs a device to lack one
        // overwrites this before Start.
        device.renderBitDepths = DDBD_16 | DDBD_32;
        return device;
    }

    // Enumerates the machine and starts in a 640 x 480 window on driver 0's HAL.
    void Start() {
        // The profile has to be in place before the enumeration below reads the machine.
        platform::test::UseProfile(machine);
        ShellStateRecord &s = ShellState;
        s.screenWidth = (DWORD)machine.desktopWidth;
        s.screenHeight = (DWORD)machine.desktopHeight;
        s.screenBpp = (DWORD)machine.desktopBpp;
        ASSERT_TRUE(D3DFEGetDirectDrawConfig()) << Log();
        s.driverIndex = 0;
        s.deviceIndex = 1;
        // defaultMode is read after the enumeration because that is what fills it.
        s.modeIndex = s.defaultMode[0];
        s.zFormatIndex = 0;
        s.bufferingMode = 2;
        s.windowWidth = 640;
        s.windowHeight = 480;
        // Larger than the desktop, so these maximums don't refuse the window sizes that the tests
        // ask for.
        s.maxWindowWidth = 2048;
        s.maxWindowHeight = 2048;
        s.renderingActive = 1;
        s.notReady = 0;
        // Drops what the enumeration wrote, since tests compare the whole log with an exact text.
        platform::test::ClearDebugOutput();
    }

    // A request that matches the running state. Tests change one or two fields of it to play a
    // user's choice.
    Request Current() const {
        const ShellStateRecord &s = ShellState;
        return {s.driverIndex,  s.fullScreen,    s.modeIndex,  s.zBufferOn,
                s.zFormatIndex, s.bufferingMode, s.deviceIndex};
    }

    // The check gets pointers into the request, so afterwards r holds the corrected values.
    int Check(Request *r, int fromModesMenu = 0) {
        return D3DFECheckRenderingVariables(&r->driver, &r->fullScreen, &r->mode, &r->zBuffer,
                                            &r->zFormat, &r->buffering, &r->device, fromModesMenu);
    }

    // The texts in the order the boxes appeared; an empty list means the user wasn't asked
    // anything.
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto &box : platform::test::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    platform::MachineProfile machine;
};

// Compares field by field, so a failure names the value that differs.
void ExpectRequest(const Request &r, const Request &expected) {
    EXPECT_EQ(r.driver, expected.driver);
    EXPECT_EQ(r.fullScreen, expected.fullScreen);
    EXPECT_EQ(r.mode, expected.mode);
    EXPECT_EQ(r.zBuffer, expected.zBuffer);
    EXPECT_EQ(r.zFormat, expected.zFormat);
    EXPECT_EQ(r.buffering, expected.buffering);
    EXPECT_EQ(r.device, expected.device);
}

TEST_F(FittingTest, FullScreenFromAWindowTakesTheWindowsMode) {
    struct Case {
        DWORD windowWidth, windowHeight;
        int mode;
    } cases[] = {
        {800, 600, k800x600x32},
        {1024, 768, k1024x768x32},
        // No 700 x 500 x 32 mode: the driver's 640 x 480 x 16.
        {700, 500, k640x480x16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.windowWidth);
        SetUp();
        Start();
        // Set after Start, which has just made the window 640 x 480.
        ShellState.windowWidth = c.windowWidth;
        ShellState.windowHeight = c.windowHeight;
        Request r = Current();
        r.fullScreen = 1;
        // Mode 0 is 1024 x 768 x 32. Two of the cases expect something else, which shows that the
        // mode comes from the window's size and the desktop's depth, not from the request.
        r.mode = 0;
        ASSERT_EQ(Check(&r), 1);
        ExpectRequest(r, {0, 1, c.mode, 0, 0, 2, 1});
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_EQ(ShellState.notReady, 0);
    }
}

TEST_F(FittingTest, ModesMenuChoiceInAWindow) {
    const std::string depthText =
        "Your current GDI colour depth is 32 bpp\nand does not correspond to the selected "
        "resolution.\nTherefore you can not set this resolution in Window Mode.\nSelect OK to "
        "set this resolution in FullScreen mode.";
    const std::string memoryText = "Your current GDI memory is not enough to set this window "
                                   "size.\nSelect OK to enter FullScreen mode.";
    struct Case {
        int mode;
        // 800 * 600 * 4 = 1920000 bytes is just enough; with one byte less the user is asked to go
        // full screen.
        DWORD freeFrameMemory; // 0: as enumerated
        int answer;
        int result;
        int fullScreen;
        // The size is expected to change only when the choice is applied to the window. Going full
        // screen or cancelling leaves the 640 set by Start.
        DWORD windowWidth;
        std::string box, log;
    } cases[] = {
        // A mode of another depth can only be full screen.
        {k1024x768x16, 0, IDOK, 1, 1, 640, depthText, ""},
        {k1024x768x16, 0, IDCANCEL, 0, 0, 640, depthText, ""},
        // A mode of the desktop's depth sizes the window.
        {k800x600x32, 0, IDOK, 1, 0, 800, "", ""},
        // 800 x 600 x 32 needs 1920000 bytes of free memory.
        {k800x600x32, 1920000, IDOK, 1, 0, 800, "", ""},
        {k800x600x32, 1919999, IDOK, 1, 1, 640, memoryText,
         "Kalvex *WARNING* : Not enough memory for window surface.\n"},
        {k800x600x32, 1919999, IDCANCEL, 0, 0, 640, memoryText,
         "Kalvex *WARNING* : Not enough memory for window surface.\n"},
    };
    for (const Case &c : cases) {
        // Mode and answer together tell the cases apart: mode 3 gives 31 with IDOK and 32 with
        // IDCANCEL.
        SCOPED_TRACE(c.mode * 10 + c.answer);
        SetUp();
        Start();
        // Replaces the enumerated amount, so it has to come after Start.
        if (c.freeFrameMemory)
            ShellState.drivers[0].freeFrameBufferMemory = c.freeFrameMemory;
        platform::test::ScriptMessageBoxAnswers({c.answer});
        Request before = Current();
        Request r = before;
        r.mode = c.mode;
        // The 1 marks the request as a choice from the modes menu; the other tests leave it at 0.
        ASSERT_EQ(Check(&r, 1), c.result);
        EXPECT_EQ(r.fullScreen, c.fullScreen);
        // A refusal leaves the request as it came.
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(ShellState.windowWidth, c.windowWidth);
        EXPECT_EQ(BoxTexts(),
                  c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_EQ(Log(), c.log);
        // Rendering must be active again after the box has been answered.
        EXPECT_EQ(ShellState.renderingActive, 1);
        EXPECT_EQ(ShellState.notReady, 0);
    }
}

TEST_F(FittingTest, FullScreenOnlyDriver) {
    const std::string askText =
        "This display driver requires a FullScreen mode.\nPress OK to enter FullScreen mode\n";
    // From a window to driver 1: asked first.
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        SetUp();
        Start();
        platform::test::ScriptMessageBoxAnswers({answer});
        Request r = Current();
        r.driver = 1;
        if (answer == IDOK) {
            ASSERT_EQ(Check(&r), 1);
            // The mode becomes driver 1's own default, as the index taken from driver 0 has no
            // meaning there.
            ExpectRequest(r, {1, 1, ShellState.defaultMode[1], 0, 0, 2, 1});
        } else {
            ASSERT_EQ(Check(&r), 0);
            EXPECT_EQ(r.fullScreen, 0);
        }
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{askText});
        // The type also holds the button bits, so the icon is masked out before comparing.
        EXPECT_EQ(platform::test::MessageBoxes()[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
    }

    // A window asked for while driver 1 is current goes back to driver 0.
    SetUp();
    Start();
    // Puts driver 1 in charge with mode 0 and the software device. The result has driver 0's
    // default mode and device 1, so neither index is carried over to the other driver.
    ShellState.driverIndex = 1;
    ShellState.fullScreen = 1;
    ShellState.modeIndex = 0;
    ShellState.deviceIndex = 0;
    Request r = Current();
    r.fullScreen = 0;
    ASSERT_EQ(Check(&r), 1);
    ExpectRequest(r, {0, 0, ShellState.defaultMode[0], 0, 0, 2, 1});
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(ShellState.renderingActive, 1);
}

// A second driver with fewer modes and devices than the current one: the
// request still names the current driver's mode and device, which the check
// replaces with the new driver's before it looks at them.
TEST_F(FittingTest, AnotherDriverIsCheckedWithItsOwnModeAndDevice) {
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        SetUp();
        // Driver 1 now has modes 0 to 2 and device 0 alone, so the indices held for driver 0 lie
        // outside both of its lists.
        machine.drivers[1].modes = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}};
        machine.drivers[1].devices = {Device("Direct3D HAL", IID_IDirect3DHALDevice, true)};
        Start();
        // These three checks guard the premise of the test. If the current mode or device also
        // existed on driver 1, a check that used the old indices would go unnoticed.
        ASSERT_EQ(ShellState.modeCount[1], 3);
        ASSERT_GE(ShellState.modeIndex, 3);
        ASSERT_EQ(ShellState.deviceIndex, 1);
        platform::test::ScriptMessageBoxAnswers({answer});
        Request r = Current();
        r.driver = 1;
        ASSERT_EQ(Check(&r), answer == IDOK ? 1 : 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"This display driver requires a FullScreen "
                                                       "mode.\nPress OK to enter FullScreen "
                                                       "mode\n"});
        if (answer == IDOK) {
            // Device 0 is the one device driver 1 has, in place of the requested 1.
            ExpectRequest(r, {1, 1, ShellState.defaultMode[1], 0, 0, 2, 0});
        }
        EXPECT_EQ(ShellState.notReady, 0);
    }
}

TEST_F(FittingTest, FullScreenModeMemoryOnASharedHardwareDriver) {
    const std::string memoryText = "Not enough memory to set this display mode with this 3D "
                                   "device.\nPress OK to use safe mode (640*480*16)";
    // Double buffering at 1024 x 768 x 32 with a 16-bit z-buffer:
    // 6291456 + 1572864 = 7864320 bytes; triple buffering 11010048.
    struct Case {
        int buffering;
        // Compared with the needs of all buffers plus the z-buffer. Each limit is tested at the
        // exact number of bytes and at one less.
        DWORD total;
        int answer;
        int result, mode, bufferingAfter;
        bool box;
    } cases[] = {
        {2, 7864320, IDOK, 1, k1024x768x32, 2, false},
        {2, 7864319, IDOK, 1, k640x480x16, 2, true},
        {3, 11010048, IDOK, 1, k1024x768x32, 3, false},
        // The safe mode comes with double buffering.
        {3, 11010047, IDOK, 1, k640x480x16, 2, true},
        {3, 11010047, IDCANCEL, 0, k1024x768x32, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total + c.answer);
        SetUp();
        Start();
        // Already full screen, so the requested mode is kept and examined rather than replaced by
        // the window's, as happens when coming from a window.
        ShellState.fullScreen = 1;
        ShellState.drivers[0].totalVideoMemory = c.total;
        platform::test::ScriptMessageBoxAnswers({c.answer});
        Request r = {0, 1, k1024x768x32, 1, 0, c.buffering, 1};
        EXPECT_EQ(Check(&r), c.result);
        EXPECT_EQ(r.mode, c.mode);
        // Accepting the fallback turns triple into double buffering, while Cancel leaves the 3 as
        // requested.
        EXPECT_EQ(r.buffering, c.bufferingAfter);
        EXPECT_EQ(BoxTexts(),
                  c.box ? std::vector<std::string>{memoryText} : std::vector<std::string>{});
        // The frame buffers alone would fit, for example 6291456 of 7864319 bytes, so the warning
        // is about the z-buffer. It is logged whichever answer is given.
        EXPECT_EQ(Log(), c.box ? "Kalvex *WARNING* : Not enough memory for Z-Buffer.\n" : "");
    }
}

TEST_F(FittingTest, SafeModeForADepthTheDeviceCannotRender) {
    machine.drivers[0].devices[1].renderBitDepths = DDBD_16;
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        SetUp();
        // SetUp has just rebuilt the machine with both depths, so the restriction is applied here,
        // before Start enumerates it.
        machine.drivers[0].devices[1].renderBitDepths = DDBD_16;
        Start();
        ShellState.fullScreen = 1;
        platform::test::ScriptMessageBoxAnswers({answer});
        Request r = {0, 1, k800x600x32, 0, 0, 2, 1};
        EXPECT_EQ(Check(&r), answer == IDOK ? 1 : 0);
        // OK switches to the 640 x 480 x 16 mode, which the device can render; Cancel leaves the
        // refused mode in the request.
        EXPECT_EQ(r.mode, answer == IDOK ? k640x480x16 : k800x600x32);
        EXPECT_EQ(BoxTexts(),
                  std::vector<std::string>{"This 3D device does not support this color "
                                           "depth.\nPress OK to use safe mode (640*480*16)"});
    }
    // The software device is not checked.
    SetUp();
    machine.drivers[0].devices[0].renderBitDepths = DDBD_16;
    Start();
    ShellState.fullScreen = 1;
    // The same 32-bit mode as above, now on device 0, which is not a hardware device: it passes
    // without a box, although its depths exclude 32 bits.
    Request r = {0, 1, k800x600x32, 0, 0, 2, 0};
    EXPECT_EQ(Check(&r), 1);
    EXPECT_EQ(r.mode, k800x600x32);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(FittingTest, WindowOnADesktopDepthTheDeviceCannotRender) {
    struct Case {
        int desktopBpp;
        // In a window the depth is the desktop's, so there is no other mode to offer and the
        // request is refused. The 8-bit case is refused even though the device lists that depth.
        DWORD renderBitDepths;
        bool refused;
    } cases[] = {
        {16, DDBD_32, true},
        {16, DDBD_16 | DDBD_32, false},
        {8, DDBD_8 | DDBD_16 | DDBD_32, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desktopBpp * 100 + c.renderBitDepths);
        SetUp();
        // Start copies this depth to ShellState.screenBpp, so it has to be set first.
        machine.desktopBpp = c.desktopBpp;
        machine.drivers[0].devices[1].renderBitDepths = c.renderBitDepths;
        Start();
        Request r = Current();
        EXPECT_EQ(Check(&r), c.refused ? 0 : 1);
        std::string text = "GDI color depth (" + std::to_string(c.desktopBpp) +
                           " bpp) is not supported by this D3D device.\n";
        EXPECT_EQ(Log(), c.refused ? text : "");
        // Must hold before the first box is looked up below.
        ASSERT_EQ(BoxTexts().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            // An OK button and nothing else: the box informs, and the result is 0 without a
            // choice.
            EXPECT_EQ(platform::test::MessageBoxes()[0].type, (UINT)(MB_OK | MB_ICONWARNING));
        }
    }
}

// A window asked larger than the screen is cut to it and placed again for
// the size it gets: on the screen, its frame fitting the new client size.
TEST_F(FittingTest, WindowIsKeptOnTheScreen) {
    Start();
    ShellStateRecord &s = ShellState;
    s.windowWidth = 1600;
    s.windowHeight = 500;
    // Works out the frame for the oversized window first, so the values checked below can be right
    // only if the check computes them again.
    D3DFEComputeWindowRect();
    Request r = Current();
    ASSERT_EQ(Check(&r), 1);
    EXPECT_EQ(s.windowWidth, 1024u);
    EXPECT_EQ(s.windowHeight, 500u);
    // The client area is centred: (768 - 500) / 2 = 134 from the top and 0 from the left. The
    // right and bottom edges are the last pixels inside, 1024 - 1 and 134 + 500 - 1.
    RECT expected = {0, 134, 1023, 633};
    // Grows the client rectangle by the frame; TRUE leaves room for a menu bar.
    AdjustWindowRect(&expected, s.windowStyle, TRUE);
    EXPECT_EQ(s.frameLeft, expected.left);
    EXPECT_EQ(s.frameTop, expected.top);
    // Without its borders the frame must have exactly the client size.
    EXPECT_EQ(s.frameWidth - s.borderWidth, 1024u);
    EXPECT_EQ(s.frameHeight - s.borderHeight, 500u);
}

TEST_F(FittingTest, WindowMemoryBoundaries) {
    // 320 x 200 on a 32-bit desktop: window 256000 bytes, 16-bit z 128000.
    struct Case {
        // With shared memory the window and the z-buffer come out of one amount, 256000 + 128000 =
        // 384000. Otherwise each is held against its own free amount, and the warning names the
        // one that ran short.
        int shared;
        DWORD freeFrame, freeZ;
        int zBuffer;
        DWORD width;
        DWORD preferences;
        int result;
        const char *log;
    } cases[] = {
        {1, 384000, 384000, 1, 320, 0, 1, ""},
        {1, 383999, 383999, 1, 320, 0, 0, "Kalvex *WARNING* : Not enough memory for Z-Buffer.\n"},
        {0, 256000, 128000, 1, 320, 0, 1, ""},
        {0, 256000, 127999, 1, 320, 0, 0, "Kalvex *WARNING* : Not enough memory for Z-Buffer.\n"},
        {0, 255999, 128000, 1, 320, 0, 0,
         "Kalvex *WARNING* : Not enough memory for window surface.\n"},
        {1, 256000, 256000, 0, 320, 0, 1, ""},
        {1, 0, 0, 1, 320, D3DFE_NO_MEMORY_CHECK, 1, ""},
        // The maximum size holds even without memory checks.
        {1, 0, 0, 0, 321, D3DFE_NO_MEMORY_CHECK, 0,
         "Kalvex *WARNING* : Window dimensions exceeds maximums.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.freeFrame);
        SetUp();
        // There is no Start here: the function is called directly, and the fields the cases depend
        // on are set by hand.
        ShellStateRecord &s = ShellState;
        s.screenBpp = 32;
        // The cases use exactly this size, except for the last, which is one pixel too wide.
        s.maxWindowWidth = 320;
        s.maxWindowHeight = 200;
        s.preferences = c.preferences;
        s.drivers[0].sharedVideoMemory = c.shared;
        s.drivers[0].freeFrameBufferMemory = c.freeFrame;
        s.drivers[0].freeZBufferMemory = c.freeZ;
        EXPECT_EQ(D3DFECheckWindowMemory(0, c.width, 200, c.zBuffer, 16), c.result);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(FittingTest, ModeMemoryBoundaries) {
    // 1024 x 768 x 32: one buffer 3145728 bytes, a 16-bit z-buffer 1572864.
    struct Case {
        // Shared memory has to hold the buffers and the z-buffer together: 2 * 3145728 + 1572864 =
        // 7864320. Otherwise the total is for the buffers alone and freeZ for the z-buffer, which
        // is why freeZ is 0 in the shared cases.
        int shared, zBuffer, buffers;
        DWORD total, freeZ;
        DWORD preferences;
        int result;
        const char *log;
    } cases[] = {
        {1, 1, 2, 7864320, 0, 0, 1, ""},
        {1, 1, 2, 7864319, 0, 0, 0, "Kalvex *WARNING* : Not enough memory for Z-Buffer.\n"},
        {1, 0, 3, 9437184, 0, 0, 1, ""},
        {1, 0, 3, 9437183, 0, 0, 0, "Kalvex *WARNING* : Not enough memory for frame buffer.\n"},
        {0, 1, 2, 6291456, 1572864, 0, 1, ""},
        {0, 1, 2, 6291456, 1572863, 0, 0, "Kalvex *WARNING* : Not enough memory for Z-Buffer.\n"},
        {0, 1, 2, 6291455, 1572864, 0, 0,
         "Kalvex *WARNING* : Not enough memory for frame buffer.\n"},
        {1, 1, 3, 0, 0, D3DFE_NO_MEMORY_CHECK, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        SetUp();
        ShellState.preferences = c.preferences;
        ShellState.drivers[0].sharedVideoMemory = c.shared;
        // Total and free z memory are passed in as arguments, unlike the window check above, whose
        // amounts are set in ShellState.
        EXPECT_EQ(
            D3DFECheckModeMemory(0, 1024, 768, 32, c.zBuffer, 16, c.buffers, c.total, c.freeZ),
            c.result);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(FittingTest, BitDepthFlags) {
    // The flags run against the depths: 32 bits has the smallest, 0x100, and 1 bit the largest,
    // 0x4000. A depth without a flag gives 0, and 15 is not treated as 16.
    const struct {
        DWORD bits, flag;
    } cases[] = {{1, 0x4000}, {2, 0x2000}, {4, 0x1000}, {8, 0x800}, {16, 0x400},
                 {24, 0x200}, {32, 0x100}, {0, 0},      {15, 0},    {64, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(D3DFEBitDepthFlag(c.bits), c.flag) << c.bits;
}

} // namespace
