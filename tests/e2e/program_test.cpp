// The program as a user starts it: offscreen, silent, on a machine profile.
#include "tests/support/bitmap_files.h"
#include "tests/support/psnr.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string log; // stderr
};

// Runs a shell command, appending what it writes to stdout to `output`; its
// exit code, or -1 when it could not run or did not exit.
int RunCommand(const std::string &command, std::string *output) {
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t length;
    while ((length = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output->append(buffer, length);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program without a display and with the dummy audio driver, with
// the environment's further settings ("NAME=value ..."); stdout is dropped,
// stderr is the log.
ProgramRun RunProgram(const std::string &profile, const std::string &arguments,
                      const std::string &environment = "") {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + environment +
                          " BOBLING_PROFILE='" BOBLING_E2E_PROFILES "/" + profile +
                          "' '" BOBLING_PROGRAM "' " + arguments + " 2>&1 >/dev/null";
    ProgramRun run;
    run.exitCode = RunCommand(command, &run.log);
    return run;
}

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Program, RefusesAnEightBitDesktop) {
    ProgramRun run = RunProgram("desktop_8bpp.json", "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("Kalvex *ERROR* : Color depth is lower than 16 bpp.\n"),
              std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("Can not run program with a color depth of 8\nColor depth must be at "
                           "least 16 bpp"),
              std::string::npos)
        << run.log;
    EXPECT_TRUE(EndsWith(run.log, "Kalvex : End of program\n")) << run.log;
}

TEST(Program, AutoKillRunEndsAfter21Frames) {
    ProgramRun run = RunProgram("desktop_32bpp.json", "-AUTOKILL");
    // The shell sees the low 8 bits of 555.
    EXPECT_EQ(run.exitCode, 555 & 0xFF);
    EXPECT_TRUE(EndsWith(run.log, "Kalvex AUTOKILL : 21 frames elapsed, quitting application\n"
                                  "Kalvex : End of program\n"))
        << run.log;
}

TEST(Program, AutoKillTimeZeroPresentsOneFrame) {
    ProgramRun run = RunProgram("desktop_32bpp.json", "-AUTOKILL_TIME=0");
    EXPECT_EQ(run.exitCode, 555 & 0xFF);
    EXPECT_TRUE(EndsWith(run.log, "Kalvex AUTOKILL : 1 frames elapsed, quitting application\n"
                                  "Kalvex : End of program\n"))
        << run.log;
}

// A fresh directory for captures, named in lower case.
std::string CaptureDirectory() {
    char pattern[] = "/tmp/shotsXXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return "";
    std::string directory = pattern;
    for (char &c : directory)
        c = (char)tolower((unsigned char)c);
    return rename(pattern, directory.c_str()) == 0 ? directory : "";
}

// A capture directory given in lower case reaches the file through the
// upper-cased, backslash-ended prefix the options make of it.
TEST(Program, CaptureRunWritesOneBitmapOfTheChosenFrame) {
    const std::string directory = CaptureDirectory();
    ASSERT_FALSE(directory.empty());

    ProgramRun run =
        RunProgram("desktop_32bpp.json", "-AUTOKILL_TIME=30 -CAPTURE=10 -CAPTURE_DIR=" + directory);
    EXPECT_EQ(run.exitCode, 555 & 0xFF);
    EXPECT_TRUE(EndsWith(run.log, "Kalvex AUTOKILL : 31 frames elapsed, quitting application\n"
                                  "Kalvex : End of program\n"))
        << run.log;
    EXPECT_NE(run.log.find("Kalvex : Screen capture successful\n"), std::string::npos) << run.log;

    std::ifstream file(directory + "/Screen00.bmp", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // 640 x 480 at three bytes a pixel.
    EXPECT_EQ(bytes.size(), 54u + 640u * 3u * 480u);
    EXPECT_EQ(access((directory + "/Screen01.bmp").c_str(), F_OK), -1);
    std::string command = "rm -rf '" + directory + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

// On a host whose OpenGL is a processor's (llvmpipe) the hardware devices are
// offered on request; the default choice then takes the T&L HAL, and its
// frames look like the software device's (the clock is fixed: the same frame).
TEST(Program, HardwareDevicesOnRequestDrawLikeTheSoftwareDevice) {
    std::vector<uint32_t> frames[2];
    const char *environments[2] = {"", "BOBLING_HARDWARE_DEVICES=1"};
    for (int hardware = 0; hardware < 2; ++hardware) {
        SCOPED_TRACE(environments[hardware]);
        const std::string directory = CaptureDirectory();
        ASSERT_FALSE(directory.empty());
        ProgramRun run =
            RunProgram("fixed_clock.json", "-AUTOKILL_TIME=10 -CAPTURE=5 -CAPTURE_DIR=" + directory,
                       environments[hardware]);
        EXPECT_EQ(run.exitCode, 555 & 0xFF);
        EXPECT_EQ(run.log.find("Kalvex : 3D Device has T&L capabilities\n") != std::string::npos,
                  hardware == 1)
            << run.log;
        EXPECT_TRUE(EndsWith(run.log, "Kalvex AUTOKILL : 11 frames elapsed, quitting application\n"
                                      "Kalvex : End of program\n"))
            << run.log;
        texture_test::Picture capture;
        EXPECT_TRUE(texture_test::ReadBmp(directory + "/Screen00.bmp", &capture));
        frames[hardware] = texture_test::RgbPixels(capture);
        EXPECT_EQ(frames[hardware].size(), 640u * 480u);
        std::string command = "rm -rf '" + directory + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    EXPECT_GE(test_support::Psnr(frames[1], frames[0]), 40.0);
}

// A device drawn by OpenGL on a machine without OpenGL (no EGL vendor for the
// offscreen driver, or Mesa without its drivers) cannot be made: the program
// says so and ends, and the GL libraries' complaints stay off its log.
TEST(Program, AnOpenGlDeviceWithoutOpenGlIsNotCreated) {
    for (const char *environment :
         {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent", "LIBGL_DRIVERS_PATH=/nonexistent"}) {
        SCOPED_TRACE(environment);
        ProgramRun run = RunProgram("opengl_hal_only.json", "-AUTOKILL_TIME=3", environment);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(
            run.log.find("Kalvex *ERROR* : CreateDevice() failed (D3D Device to Back buffer).\n"),
            std::string::npos)
            << run.log;
        EXPECT_NE(run.log.find("Unable to create D3D device 3\nExiting program"), std::string::npos)
            << run.log;
        EXPECT_EQ(run.log.find("libEGL"), std::string::npos) << run.log;
        EXPECT_TRUE(EndsWith(run.log, "Kalvex : End of program\n")) << run.log;
    }
}

// A window asked larger than the 1280 x 1024 desktop is cut to it and shown
// on it: every frame is presented.
TEST(Program, WindowLargerThanTheDesktopRendersEveryFrame) {
    for (const char *size :
         {"-WIDTH=1281 -HEIGHT=1025", "-WIDTH=5000", "-WIDTH=2000 -HEIGHT=600"}) {
        SCOPED_TRACE(size);
        ProgramRun run = RunProgram("desktop_32bpp.json", std::string(size) + " -AUTOKILL_TIME=2");
        EXPECT_EQ(run.exitCode, 555 & 0xFF);
        EXPECT_EQ(run.log.find("Rendering has failed"), std::string::npos) << run.log;
        EXPECT_TRUE(EndsWith(run.log, "Kalvex AUTOKILL : 3 frames elapsed, quitting application\n"
                                      "Kalvex : End of program\n"))
            << run.log;
    }
}

// The surface creations show their box before they log.
TEST(Program, BackBufferShortageShowsTheBoxThenLogs) {
    ProgramRun run = RunProgram("back_buffer_out_of_memory.json", "");
    EXPECT_EQ(run.exitCode, 0);
    size_t box = run.log.find("Not enough memory to create back buffer\nPlease restart the "
                              "program with a lower window size");
    size_t line = run.log.find("Kalvex *ERROR* : CreateSurface() failed (Back buffer).\n");
    ASSERT_NE(box, std::string::npos) << run.log;
    ASSERT_NE(line, std::string::npos) << run.log;
    EXPECT_LT(box, line);
}

// Sizes no window, mode or surface of this machine can hold are refused with
// the platform's errors: the program either runs on in what it has or ends
// through its own failure path, never with a crash or gigabytes allocated.
TEST(Program, SizesBeyondThePlatformEndInTheProgramsOwnWay) {
    struct Case {
        const char *profile;
        const char *arguments;
        int exitCode;
        const char *logged; // a line the log must hold
    } cases[] = {
        {"desktop_32bpp.json", "-WIDTH=99999999999 -AUTOKILL_TIME=2", 555 & 0xFF,
         "Kalvex AUTOKILL : 3 frames elapsed, quitting application\n"},
        {"desktop_32bpp.json", "-WIDTH=2147483647 -HEIGHT=2147483647 -AUTOKILL_TIME=2", 555 & 0xFF,
         "Kalvex AUTOKILL : 3 frames elapsed, quitting application\n"},
        {"mode_too_large.json", "-FULLSCREEN -WIDTH=100000 -HEIGHT=100000 -BPP=16", 0,
         "Kalvex *ERROR* : SetDisplayMode() failed\n"},
        {"desktop_too_wide.json", "-AUTOKILL_TIME=2", 0,
         "Kalvex *ERROR* : CreateSurface() failed (Primary surface).\n"},
        {"desktop_too_tall.json", "-AUTOKILL_TIME=2", 0,
         "Kalvex *ERROR* : CreateSurface() failed (Primary surface).\n"},
        {"desktop_too_tall.json", "-FULLSCREEN -AUTOKILL_TIME=2", 555 & 0xFF,
         "Kalvex AUTOKILL : 3 frames elapsed, quitting application\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.arguments);
        ProgramRun run = RunProgram(c.profile, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
        EXPECT_TRUE(EndsWith(run.log, "Kalvex : End of program\n")) << run.log;
    }
}

// --help and --version are answered before anything opens: the display named
// here does not exist, so a window or a device opened would end in an error.
struct DesktopOptionRun {
    int exitCode = -1;
    std::string output; // stdout
    std::string errors; // stderr
};

DesktopOptionRun RunWithDesktopOption(const std::string &option) {
    char errorsPath[] = "/tmp/bobling_stderrXXXXXX";
    int errorsFile = mkstemp(errorsPath);
    DesktopOptionRun run;
    if (errorsFile < 0)
        return run;
    close(errorsFile);
    std::string command =
        "env -u WAYLAND_DISPLAY DISPLAY=:4711 SDL_AUDIODRIVER=dummy '" BOBLING_PROGRAM "' " +
        option + " 2>'" + errorsPath + "'";
    run.exitCode = RunCommand(command, &run.output);
    std::ifstream errors(errorsPath);
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    unlink(errorsPath);
    return run;
}

TEST(Program, HelpListsTheOptionsAndKeysAndStartsNothing) {
    DesktopOptionRun run = RunWithDesktopOption("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.rfind("Usage: bobling [options]\n", 0), 0u) << run.output;
    for (const char *entry : {"-AUTOKILL_TIME=n", "-CAPTURE_DIR=d", "-FULLSCREEN", "-SETTING=n",
                              "--version", "Alt+Enter", "F12", "Ctrl+T"})
        EXPECT_NE(run.output.find(entry), std::string::npos) << entry;
}

TEST(Program, VersionNamesTheProgramAndStartsNothing) {
    DesktopOptionRun run = RunWithDesktopOption("--version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, "bobling " BOBLING_VERSION "\n");
}

// A display that is named but cannot be reached ends the program at once with
// one line saying so, instead of an unseen offscreen run (which this one,
// with its AUTOKILL, would finish with 555).
TEST(Program, UnreachableDisplayEndsWithOneClearLine) {
    DesktopOptionRun run = RunWithDesktopOption("-AUTOKILL_TIME=1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors.rfind("bobling: cannot open the display :4711", 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
}

} // namespace
