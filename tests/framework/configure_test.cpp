// The application's calls into the framework: D3DFEConfigure (both uses) and
// D3DFEGetVariable.
#include "framework/kalvex.h"
#include "tests/framework/framework_fixture.h"

#include <string>

namespace {

// Tests here change ShellState through D3DFEConfigure or fill it by hand, then read fields back or
// ask D3DFEGetVariable. The first argument of D3DFEConfigure picks the use: a known variable name
// stores the last argument in that variable, while another text, or null, configures caption,
// menu, accelerators, icon and flags. Expected values build on the state SetUp() leaves, such as a
// 640x480 window.
class ConfigureTest : public FrameworkTest {
protected:
    // Driver 0 with three modes and the devices RGB, HAL, T&L HAL, as the
    // start-up leaves it before StartApplication.
    void FillTables() {
        ShellStateRecord &s = ShellState;
        s.driverCount = 1;
        s.modeCount[0] = 3;
        s.modes[0][0] = {1024, 768, 32};
        s.modes[0][1] = {800, 600, 16};
        s.modes[0][2] = {640, 480, 16};
        s.deviceCount[0] = 3;
        s.devices[0][0].desc.deviceGUID = IID_IDirect3DRGBDevice;
        s.devices[0][1].desc.deviceGUID = IID_IDirect3DHALDevice;
        s.devices[0][2].desc.deviceGUID = IID_IDirect3DTnLHalDevice;
        s.driverIndex = 0;
        // The start is 640x480x16 on the T&L HAL device. Both are the last entries of their
        // tables, so a test sees a look-up succeed by the index moving down from 2.
        s.modeIndex = 2;
        s.deviceIndex = 2;
        s.screenBpp = 32;
    }
};

// One call's flags and the whole state expected after it. The fields a flag should not touch are
// listed too, so a side effect on them fails the row.
struct FlagCase {
    const char *name;
    DWORD value;
    DWORD preferences; // what the call leaves in `preferences`
    int fullScreen;
    int zBufferOn;
    int clearTarget;
    DWORD windowWidth;
    DWORD windowHeight;
    int windowSizeSet;
    int noZClear;
};

// Flags can add, drop or cancel others before they are stored. D3DFE_SMALL_WINDOW alone gives
// 320x240 and windowSizeSet 1; together with D3DFE_FULLSCREEN it is removed from `preferences` and
// the window stays 640x480 with windowSizeSet 0.
TEST_F(ConfigureTest, PreferenceFlagsAndTheirInterplay) {
    const FlagCase cases[] = {
        {"demonstration", 0x68, 0x68, 0, 1, 1, 640, 480, 0, 0},
        {"secondary implies full screen", D3DFE_SECONDARY, D3DFE_SECONDARY | D3DFE_FULLSCREEN, 1, 0,
         0, 640, 480, 0, 0},
        {"forced full screen", D3DFE_FORCE_FULLSCREEN, D3DFE_FORCE_FULLSCREEN, 1, 0, 0, 640, 480, 0,
         0},
        {"force no clear wins over clear", D3DFE_CLEAR | D3DFE_FORCE_CLEAR | D3DFE_FORCE_NO_CLEAR,
         D3DFE_CLEAR | D3DFE_FORCE_CLEAR | D3DFE_FORCE_NO_CLEAR, 0, 0, 0, 640, 480, 0, 0},
        {"primary and secondary only cancel", D3DFE_PRIMARY_ONLY | D3DFE_SECONDARY_ONLY, 0, 0, 0, 0,
         640, 480, 0, 0},
        {"secondary only forces full screen", D3DFE_SECONDARY_ONLY,
         D3DFE_SECONDARY_ONLY | D3DFE_FORCE_FULLSCREEN, 1, 0, 0, 640, 480, 0, 0},
        {"small window", D3DFE_SMALL_WINDOW, D3DFE_SMALL_WINDOW, 0, 0, 0, 320, 240, 1, 0},
        {"small window dropped in full screen", D3DFE_SMALL_WINDOW | D3DFE_FULLSCREEN,
         D3DFE_FULLSCREEN, 1, 0, 0, 640, 480, 0, 0},
        {"small window dropped by secondary only", D3DFE_SMALL_WINDOW | D3DFE_SECONDARY_ONLY,
         D3DFE_SECONDARY_ONLY | D3DFE_FORCE_FULLSCREEN, 1, 0, 0, 640, 480, 0, 0},
        {"no z clear", D3DFE_NO_ZCLEAR, D3DFE_NO_ZCLEAR, 0, 0, 0, 640, 480, 0, 1},
        {"forced z-buffer is not switched on here", D3DFE_FORCE_ZBUFFER, D3DFE_FORCE_ZBUFFER, 0, 0,
         0, 640, 480, 0, 0},
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Flags are ORed into `preferences` from call to call, so without a new SetUp() each row
        // would also carry the flags of the rows before it.
        SetUp();
        D3DFEConfigure("App", nullptr, nullptr, nullptr, c.value);
        EXPECT_EQ(ShellState.preferences, c.preferences);
        EXPECT_EQ(ShellState.fullScreen, c.fullScreen);
        EXPECT_EQ(ShellState.zBufferOn, c.zBufferOn);
        EXPECT_EQ(ShellState.clearTarget, c.clearTarget);
        EXPECT_EQ(ShellState.windowWidth, c.windowWidth);
        EXPECT_EQ(ShellState.windowHeight, c.windowHeight);
        EXPECT_EQ(ShellState.windowSizeSet, c.windowSizeSet);
        EXPECT_EQ(ShellState.noZClear, c.noZClear);
    }
}

// A null argument means "leave as it is": the second call must keep caption, menu, accelerators
// and icon from the first and add D3DFE_CLEAR to D3DFE_ZBUFFER. The handles are arbitrary distinct
// numbers, compared by value.
TEST_F(ConfigureTest, ConfiguringKeepsWhatIsNotGivenAndOrsFlags) {
    HMENU menu = (HMENU)(UINT_PTR)0x1001;
    HACCEL accelerators = (HACCEL)(UINT_PTR)0x1002;
    HICON icon = (HICON)(UINT_PTR)0x1003;
    D3DFEConfigure("First", menu, accelerators, icon, D3DFE_ZBUFFER);
    D3DFEConfigure(nullptr, nullptr, nullptr, nullptr, D3DFE_CLEAR);

    EXPECT_STREQ(ShellState.caption, "First");
    EXPECT_EQ(ShellState.appMenu, menu);
    EXPECT_EQ(ShellState.accelerators, accelerators);
    EXPECT_EQ(ShellState.appIcon, icon);
    EXPECT_EQ(ShellState.preferences, (DWORD)(D3DFE_ZBUFFER | D3DFE_CLEAR));
}

TEST_F(ConfigureTest, LongCaptionIsCutAt127Characters) {
    std::string name(300, 'x');
    D3DFEConfigure(name.c_str(), nullptr, nullptr, nullptr, 0);
    // Building a std::string from the caption reads up to its terminator, so this checks the cut
    // and the closing null together.
    EXPECT_EQ(std::string(ShellState.caption), std::string(127, 'x'));
}

// D3DFE_NO_TNL searches the device table by GUID. With HAL at entry 1 the choice moves from 2 to
// 1; once that entry is the reference device no HAL is left, and the choice falls back to 0.
TEST_F(ConfigureTest, NoTnlTakesTheHalDeviceOrTheFirst) {
    FillTables();
    D3DFEConfigure("App", nullptr, nullptr, nullptr, D3DFE_NO_TNL);
    EXPECT_EQ(ShellState.deviceIndex, 1);

    ShellState.devices[0][1].desc.deviceGUID = IID_IDirect3DRefDevice;
    // The first call moved the index to 1, so it is put back on the T&L device for the second
    // search to start from the same place.
    ShellState.deviceIndex = 2;
    D3DFEConfigure("App", nullptr, nullptr, nullptr, D3DFE_NO_TNL);
    EXPECT_EQ(ShellState.deviceIndex, 0);
}

TEST_F(ConfigureTest, DefaultVariablesAreNotConfiguration) {
    // The menu argument is given on purpose: a variable call must ignore it, along with everything
    // else but the value.
    D3DFEConfigure("_DefaultClearColor", (HMENU)(UINT_PTR)1, nullptr, nullptr, 0x00123456);
    EXPECT_EQ(ShellState.clearColour, 0x00123456u);
    EXPECT_STREQ(ShellState.caption, "Kalvex");
    EXPECT_EQ(ShellState.appMenu, nullptr);
    EXPECT_EQ(ShellState.preferences, 0u);

    // Names are compared exactly: another spelling is a caption.
    D3DFEConfigure("_defaultclearcolor", nullptr, nullptr, nullptr, 0x40);
    EXPECT_STREQ(ShellState.caption, "_defaultclearcolor");
    // The value 0x40 was taken as a preference flag, which shows that the misspelt name went down
    // the configuration path.
    EXPECT_EQ(ShellState.clearTarget, 1);
}

TEST_F(ConfigureTest, PausedMessageReplacesAndIsCutAt62Characters) {
    // The text travels as a pointer inside the integer value argument, which is why that argument
    // must be as wide as a pointer.
    D3DFEConfigure("_DefaultPausedMessage", nullptr, nullptr, nullptr, (DWORD_PTR) "Hi");
    EXPECT_STREQ(ShellState.pausedMessage, "Hi");

    std::string longText(100, 'p');
    D3DFEConfigure("_DefaultPausedMessage", nullptr, nullptr, nullptr, (DWORD_PTR)longText.c_str());
    EXPECT_EQ(std::string(ShellState.pausedMessage), std::string(62, 'p'));
}

// Widths are held to 128..1024 and heights to 128..768: 5000 becomes 1024 or 768, 10 and 0 become
// 128. The other dimension keeps its default, and windowSizeSet is 1 even when the value was
// limited.
TEST_F(ConfigureTest, WindowSizeVariablesAreLimited) {
    struct Case {
        const char *name;
        DWORD value;
        DWORD width;
        DWORD height;
    } cases[] = {
        {"_DefaultWindowWidth", 5000, 1024, 480}, {"_DefaultWindowWidth", 10, 128, 480},
        {"_DefaultWindowWidth", 800, 800, 480},   {"_DefaultWindowHeight", 5000, 640, 768},
        {"_DefaultWindowHeight", 0, 640, 128},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        SetUp();
        D3DFEConfigure(c.name, nullptr, nullptr, nullptr, c.value);
        EXPECT_EQ(ShellState.windowWidth, c.width);
        EXPECT_EQ(ShellState.windowHeight, c.height);
        EXPECT_EQ(ShellState.windowSizeSet, 1);
    }
}

// The order of calls matters. Width 1024 alone finds nothing; the height then completes 1024x768,
// and with no stored depth the desktop's 32 selects mode 0. After depth 16 is stored, 1024x768x16
// matches no entry and mode 0 stays, until 800 and 600 complete 800x600x16, mode 1.
TEST_F(ConfigureTest, ScreenVariablesLookUpAModeOnceBothSizesAreKnown) {
    FillTables();
    D3DFEConfigure("_DefaultScreenWidth", nullptr, nullptr, nullptr, 1024);
    EXPECT_EQ(ShellState.modeIndex, 2) << "no look-up before the height is given";
    D3DFEConfigure("_DefaultScreenBPP", nullptr, nullptr, nullptr, 8);
    EXPECT_EQ(ShellState.defaultScreenBpp, 0) << "8 bits are not stored";
    D3DFEConfigure("_DefaultScreenHeight", nullptr, nullptr, nullptr, 768);
    EXPECT_EQ(ShellState.modeIndex, 0) << "the desktop depth (32) is used";

    D3DFEConfigure("_DefaultScreenBPP", nullptr, nullptr, nullptr, 16);
    EXPECT_EQ(ShellState.defaultScreenBpp, 16);
    EXPECT_EQ(ShellState.modeIndex, 0) << "1024x768x16 does not exist: no change";
    D3DFEConfigure("_DefaultScreenWidth", nullptr, nullptr, nullptr, 800);
    D3DFEConfigure("_DefaultScreenHeight", nullptr, nullptr, nullptr, 600);
    EXPECT_EQ(ShellState.modeIndex, 1);
}

TEST_F(ConfigureTest, VariablesAnswerTheCurrentState) {
    FillTables();
    ShellStateRecord &s = ShellState;
    // Several of these values need more than 32 bits, so an answer cut to a DWORD would not
    // compare equal.
    s.instance = (HINSTANCE)(UINT_PTR)0x123456789A;
    s.previousInstance = (HINSTANCE)(UINT_PTR)0x22;
    s.window = (HWND)(UINT_PTR)0xABCDEF012345;
    s.primarySurface = (IDirectDrawSurface7 *)(UINT_PTR)0x7000000010;
    s.framesPerSecond = 57;
    s.setting = 3;
    s.bufferingMode = 3;

    struct PointerCase {
        int number;
        const void *expected;
    } pointers[] = {
        {D3DFE_VAR_INSTANCE, s.instance},
        {D3DFE_VAR_PREV_INSTANCE, s.previousInstance},
        {D3DFE_VAR_WINDOW, s.window},
        {D3DFE_VAR_PRIMARY_SURFACE, s.primarySurface},
        {D3DFE_VAR_BACK_BUFFER, nullptr},
        {D3DFE_VAR_ZBUFFER, nullptr},
        {D3DFE_VAR_DEVICE_GUID, &s.devices[0][2].desc.deviceGUID},
    };
    for (const PointerCase &c : pointers) {
        SCOPED_TRACE(c.number);
        // Starting from a pattern instead of null proves that the two null answers are really
        // written.
        const void *answer = (const void *)(UINT_PTR)0x5A5A5A5A5A5A5A5A;
        D3DFEGetVariable(c.number, &answer);
        EXPECT_EQ(answer, c.expected);
    }

    // Depth and buffering depend on the display mode. A window reports the desktop's 32 bits and
    // buffering 2 although bufferingMode is 3; full screen reports the chosen mode's 16 bits and
    // the stored 3.
    struct NumberCase {
        int number;
        int fullScreen;
        DWORD expected;
    } numbers[] = {
        {D3DFE_VAR_FULLSCREEN, 0, 0}, {D3DFE_VAR_FULLSCREEN, 1, 1}, {D3DFE_VAR_BPP, 0, 32},
        {D3DFE_VAR_BPP, 1, 16},       {D3DFE_VAR_BUFFERING, 0, 2},  {D3DFE_VAR_BUFFERING, 1, 3},
        {D3DFE_VAR_FPS, 0, 57},       {D3DFE_VAR_SETTING, 0, 3},
    };
    for (const NumberCase &c : numbers) {
        SCOPED_TRACE(std::to_string(c.number) + (c.fullScreen ? " full screen" : " window"));
        s.fullScreen = c.fullScreen;
        // A 32-bit answer leaves the bytes after it alone.
        DWORD answer[2] = {0xDEADBEEF, 0xDEADBEEF};
        D3DFEGetVariable(c.number, answer);
        EXPECT_EQ(answer[0], c.expected);
        EXPECT_EQ(answer[1], 0xDEADBEEFu);
    }
    EXPECT_EQ(Log(), "");
}

// Zero and negative numbers are ignored silently, while 13 logs a warning. The answer is left
// untouched in all three calls, so a caller must initialise its variable.
TEST_F(ConfigureTest, VariableNumbersOutOfRange) {
    DWORD answer = 0xDEADBEEF;
    D3DFEGetVariable(0, &answer);
    D3DFEGetVariable(-4, &answer);
    EXPECT_EQ(Log(), "");
    D3DFEGetVariable(13, &answer);
    EXPECT_EQ(Log(), "Kalvex *WARNING* : Invalid variable name.\n");
    EXPECT_EQ(answer, 0xDEADBEEFu);
}

} // namespace
