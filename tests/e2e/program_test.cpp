// The program as a user starts it: offscreen, silent, on a machine profile.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string log; // stderr
};

// Runs the program without a display and with the dummy audio driver; stdout
// is dropped, stderr is the log.
ProgramRun RunProgram(const std::string &profile, const std::string &arguments) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "
                          "BOBLING_PROFILE='" BOBLING_E2E_PROFILES "/" +
                          profile + "' '" BOBLING_PROGRAM "' " + arguments + " 2>&1 >/dev/null";
    ProgramRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t length;
    while ((length = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.log.append(buffer, length);
    int status = pclose(pipe);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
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

} // namespace
