// The two passes over the command line: what the application is left with,
// and what the options set.
#include "framework/kalvex.h"
#include "framework/options.h"
#include "tests/framework/framework_fixture.h"

#include <string>
#include <vector>

namespace {

// Checks the strip pass by the text it returns and the apply pass by the ShellState fields it
// leaves behind. Strip and Apply wrap the two calls with buffers of their own, and SetUp supplies
// the mode table that the size options search. Most table tests that apply options call SetUp
// again for each row, because their expected values count from the defaults and not from what the
// previous row set.
class OptionsTest : public FrameworkTest {
protected:
    // Driver 0 with a few modes, as enumerated at start.
    void SetUp() override {
        FrameworkTest::SetUp();
        ShellStateRecord &s = ShellState;
        s.driverCount = 1;
        s.modeCount[0] = 4;
        // 1024x768 is listed at two depths, so that a size alone does not settle the mode and -BPP
        // has something to decide.
        s.modes[0][0] = {1024, 768, 32};
        s.modes[0][1] = {1024, 768, 16};
        s.modes[0][2] = {800, 600, 16};
        s.modes[0][3] = {640, 480, 16};
        s.driverIndex = 0;
        // The starting mode is the last entry, 640x480, so a size option that finds no match shows
        // up as index 3 left in place.
        s.modeIndex = 3;
    }

    static std::string Strip(const char *commandLine) {
        char application[D3DFE_APP_COMMAND_LINE_SIZE];
        // The filler exposes a pass that writes nothing or forgets the terminator: even an empty
        // command line has to come back as "" and not as a run of '#'.
        memset(application, '#', sizeof(application));
        D3DFEStripOptions(commandLine, application);
        return application;
    }

    static void Apply(const char *commandLine) {
        // The range takes in the terminating zero. The copy is needed because the pass wants a
        // writable buffer and the callers hand over literals.
        std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);
        D3DFEApplyOptions(line.data());
    }
};

// What is left comes back in upper case. -BUFFER, -DEPTH and -STENCIL stay in the text although
// the apply pass reads them too. Only the dashed form is removed, so a bare AUTOKILL stays. In
// "--FULLSCREEN x" the match starts at the second dash and takes the space after it, which leaves
// "-X".
TEST_F(OptionsTest, ApplicationCommandLineKeepsOnlyItsOwnWords) {
    struct Case {
        const char *commandLine;
        const char *application;
    } cases[] = {
        {"", ""},
        {"-fullscreen -width=800 -height=600", ""},
        {"level2 -AUTOKILL fast", "LEVEL2 FAST"},
        {"-BUFFER=1 -DEPTH=24 -STENCIL=8", "-BUFFER=1 -DEPTH=24 -STENCIL=8"},
        {"AUTOKILL -fullscreen", "AUTOKILL "},
        {"--FULLSCREEN x", "-X"},
        {"-CAPTURE_DIR=\"c:\\shots\" -CAPTURE=5 go", "GO"},
        {"-CAPTURE_DIR=c:\\shots rest", "REST"},
        {"-RGBDEVICE -REFDEVICE -SECONDARY -NOMEMORYCHECK -BPP=16 -SETTING=2 end", "END"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(Strip(c.commandLine), c.application);
    }
}

TEST_F(OptionsTest, OverlongCommandLineIsCutAt511Characters) {
    std::string line(2000, 'q');
    // 511 characters and the terminator fill the application's buffer.
    EXPECT_EQ(Strip(line.c_str()), std::string(511, 'Q'));
    // An overlong token is not a reason to overrun either.
    std::string option = "-WIDTH=" + std::string(1500, '9');
    // 1507 characters go in and 511 come out, so a token this long is cut like any other text and
    // not removed as a whole.
    EXPECT_EQ(Strip(option.c_str()).size(), 511u);
}

// The option goes together with the one character after it, whatever that is: "-A -B -A" loses its
// first "-A" and the space, and "-AB" loses the B as well. At the end of the text there is no such
// character, so "X -A" keeps its space.
TEST_F(OptionsTest, RemoveOptionTakesTheFirstOccurrenceAndOneCharacter) {
    struct Case {
        const char *text;
        const char *option;
        const char *result;
    } cases[] = {
        {"-A -B -A", "-A", "-B -A"},
        {"X -A", "-A", "X "},
        {"-AB", "-A", ""},
        {"NONE", "-A", "NONE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The removal works in place, so each row needs a writable copy; 32 bytes hold the longest
        // text here, 8 characters.
        char text[32];
        strcpy(text, c.text);
        RemoveOption(text, c.option);
        EXPECT_STREQ(text, c.result);
    }
}

TEST_F(OptionsTest, NullBuffersAreIgnored) {
    D3DFEStripOptions("-FULLSCREEN", nullptr);
    D3DFEApplyOptions(nullptr);
    EXPECT_EQ(ShellState.preferences, 0u);
    // Even an empty command line sets this flag in a window, so 0 shows that a null line is left
    // before the sizes are handled.
    EXPECT_EQ(ShellState.windowSizeSet, 0);
}

// A keyword must match a whole token, in either case and with or without its dash, so -AUTOKILLS
// and -FULL set nothing. -RGBDEVICE replaces a reference device chosen earlier instead of adding
// to it.
TEST_F(OptionsTest, KeywordOptionsSetTheirFlags) {
    struct Case {
        const char *commandLine;
        DWORD before;
        DWORD after;
        int autoKill;
    } cases[] = {
        {"-FULLSCREEN", 0, D3DFE_FULLSCREEN, 0},
        {"fullscreen", 0, D3DFE_FULLSCREEN, 0},
        {"-SECONDARY", 0, D3DFE_SECONDARY, 0},
        {"-NOMEMORYCHECK", 0, D3DFE_NO_MEMORY_CHECK, 0},
        {"-RGBDEVICE", D3DFE_REF_DEVICE, D3DFE_RGB_DEVICE, 0},
        {"-REFDEVICE", 0, D3DFE_REF_DEVICE, 0},
        {"-AUTOKILL", 0, 0, 1},
        {"-AUTOKILLS -FULL", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        SetUp();
        // The row's starting flags go in after SetUp and before the pass, which changes them in
        // place.
        ShellState.preferences = c.before;
        Apply(c.commandLine);
        EXPECT_EQ(ShellState.preferences, c.after);
        EXPECT_EQ(ShellState.autoKill, c.autoKill);
    }
}

// The untouched values are 2 for buffering, -1 for the capture frame and the setting, and 20 for
// the frame limit. -BUFFER=4 is refused and leaves 2, while -BPP=7 after -BPP=32 puts the depth
// back to 0. "8x" counts as 8 because its leading digits are read. -AUTOKILL_TIME=100 also
// switches autoKill on.
TEST_F(OptionsTest, ValueOptionsAcceptOnlyTheirValues) {
    struct Case {
        const char *commandLine;
        int bufferingMode, requestedZBits, requestedStencilBits, optionBpp, captureFrame, setting,
            autoKill, autoKillFrames;
    } cases[] = {
        {"-BUFFER=3", 3, 0, 0, 0, -1, -1, 0, 20},
        {"-BUFFER=4", 2, 0, 0, 0, -1, -1, 0, 20},
        {"-DEPTH=24 -STENCIL=8", 2, 24, 8, 0, -1, -1, 0, 20},
        {"-DEPTH=20 -STENCIL=3", 2, 0, 0, 0, -1, -1, 0, 20},
        {"-BPP=32", 2, 0, 0, 32, -1, -1, 0, 20},
        {"-BPP=8", 2, 0, 0, 0, -1, -1, 0, 20},
        {"-CAPTURE=5", 2, 0, 0, 0, 5, -1, 0, 20},
        {"-CAPTURE=five", 2, 0, 0, 0, -1, -1, 0, 20},
        {"-SETTING=4", 2, 0, 0, 0, -1, 4, 0, 20},
        {"-SETTING=-1", 2, 0, 0, 0, -1, -1, 0, 20},
        {"-AUTOKILL_TIME=100", 2, 0, 0, 0, -1, -1, 1, 100},
        {"-XWIDTH=5 -XBUFFER=1", 2, 0, 0, 0, -1, -1, 0, 20},
        // Junk values leave their targets alone; a number out of the set clears the depth.
        {"-BUFFER=x -DEPTH= -STENCIL=8x", 2, 0, 8, 0, -1, -1, 0, 20},
        {"-BPP=32 -BPP=7", 2, 0, 0, 0, -1, -1, 0, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        SetUp();
        Apply(c.commandLine);
        // Every row compares all eight fields, so an option that writes to another's target fails
        // too.
        EXPECT_EQ(ShellState.bufferingMode, c.bufferingMode);
        EXPECT_EQ(ShellState.requestedZBits, c.requestedZBits);
        EXPECT_EQ(ShellState.requestedStencilBits, c.requestedStencilBits);
        EXPECT_EQ(ShellState.optionBpp, c.optionBpp);
        EXPECT_EQ(ShellState.captureFrame, c.captureFrame);
        EXPECT_EQ(ShellState.setting, c.setting);
        EXPECT_EQ(ShellState.autoKill, c.autoKill);
        EXPECT_EQ(ShellState.autoKillFrames, c.autoKillFrames);
    }
}

// An unattended run that asked for an end gets one: a count that is not a
// number of frames warns and keeps the default.
TEST_F(OptionsTest, AutoKillTimeWithoutACountWarnsAndUsesTheDefault) {
    const std::string warning =
        "Kalvex *WARNING* : AUTOKILL_TIME needs a number of frames; ending after 20.\n";
    // Zero is a valid count and gives no warning. The other three rows keep 20, yet autoKill is on
    // in all four.
    struct Case {
        const char *commandLine;
        int autoKillFrames;
        std::string log;
    } cases[] = {
        {"-AUTOKILL_TIME=abc", 20, warning},
        // Split at its '-': the value is empty.
        {"-AUTOKILL_TIME=-5", 20, warning},
        {"-AUTOKILL_TIME=", 20, warning},
        {"-AUTOKILL_TIME=0", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        SetUp();
        Apply(c.commandLine);
        EXPECT_EQ(ShellState.autoKill, 1);
        EXPECT_EQ(ShellState.autoKillFrames, c.autoKillFrames);
        // The whole log is compared, so a second message or an unexpected one fails the row.
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(OptionsTest, BufferOptionUnlocksTheApplicationsBuffering) {
    // Three of these flags govern buffering; D3DFE_CLEAR does not and must survive the option.
    ShellState.preferences =
        D3DFE_TRIPLE_BUFFER | D3DFE_FORCE_TRIPLE_BUFFER | D3DFE_NO_SINGLE_BUFFER | D3DFE_CLEAR;
    Apply("-BUFFER=1");
    EXPECT_EQ(ShellState.bufferingMode, 1);
    EXPECT_EQ(ShellState.preferences, (DWORD)D3DFE_CLEAR);
}

TEST_F(OptionsTest, CaptureDirectoryGetsABackslash) {
    // The directory comes out in upper case with a backslash added. An unclosed quote runs to the
    // end of the line. Without quotes a dash ends the value, so "/tmp/my-shots" gives "/TMP/MY\".
    struct Case {
        const char *commandLine;
        const char *directory;
    } cases[] = {
        {"-CAPTURE_DIR=c:\\shots", "C:\\SHOTS\\"},
        {"-CAPTURE_DIR=\"c:\\my\"", "C:\\MY\\"},
        {"-CAPTURE_DIR=\"c:\\open", "C:\\OPEN\\"},
        {"-CAPTURE_DIR=/tmp/my-shots", "/TMP/MY\\"},
        // No directory is the current directory, not the root.
        {"-CAPTURE_DIR=", ""},
        {"-CAPTURE_DIR=\"\"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        SetUp();
        Apply(c.commandLine);
        EXPECT_STREQ(ShellState.captureDirectory, c.directory);
    }

    std::string overlong = "-CAPTURE_DIR=" + std::string(400, 'd');
    Apply(overlong.c_str());
    // 254 letters and the backslash make 255 characters: the name is cut early enough to leave
    // room for both the backslash and the terminator.
    EXPECT_EQ(std::string(ShellState.captureDirectory), std::string(254, 'D') + "\\");
}

// Full screen needs a mode that matches both width and height; otherwise index 3 stays, as with
// 999x600 or a width alone. The refused -BPP=8 leaves the choice at index 1, the 16-bit entry,
// while -BPP=32 picks index 0. In a window the sizes are taken as given, even 3000x2000 which no
// mode has, and a missing one keeps its default. -FULLSCREEN works from the end of the line too.
TEST_F(OptionsTest, SizeOptionsChooseAModeInFullScreenAndASizeInAWindow) {
    struct Case {
        const char *commandLine;
        int modeIndex;
        DWORD windowWidth, windowHeight;
        int windowSizeSet;
    } cases[] = {
        {"-FULLSCREEN -WIDTH=800 -HEIGHT=600", 2, 640, 480, 0},
        {"-BPP=8 -WIDTH=1024 -HEIGHT=768 -FULLSCREEN", 1, 640, 480, 0},
        {"-BPP=32 -WIDTH=1024 -HEIGHT=768 -FULLSCREEN", 0, 640, 480, 0},
        {"-FULLSCREEN -WIDTH=999 -HEIGHT=600", 3, 640, 480, 0},
        {"-FULLSCREEN -WIDTH=800", 3, 640, 480, 0},
        {"-WIDTH=800", 3, 800, 480, 1},
        {"-WIDTH=3000 -HEIGHT=2000", 3, 3000, 2000, 1},
        // Split at its dash, a negative width has no value.
        {"-WIDTH=-5", 3, 640, 480, 1},
        {"", 3, 640, 480, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine);
        SetUp();
        Apply(c.commandLine);
        EXPECT_EQ(ShellState.modeIndex, c.modeIndex);
        EXPECT_EQ(ShellState.windowWidth, c.windowWidth);
        EXPECT_EQ(ShellState.windowHeight, c.windowHeight);
        EXPECT_EQ(ShellState.windowSizeSet, c.windowSizeSet);
    }
}

} // namespace
