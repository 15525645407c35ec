// The process entry point of the stand-in: the program's WinMain receives the
// Windows command line (the arguments joined by single spaces, program name
// excluded) and its result becomes the exit code. A machine profile named by
// BOBLING_PROFILE replaces the host's description before anything starts.
// `--help` and `--version`, which no Windows command line carries, are
// answered here for the desktop user before a window or sound device opens.
#include "platform/host/video.h"
#include "platform/machine/machine_profile.h"
#include "platform/win32/clock.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char kHelp[] =
    "Usage: bobling [options]\n"
    "\n"
    "Options:\n"
    "  -AUTOKILL                end once 20 frames are passed (exit code 555)\n"
    "  -AUTOKILL_TIME=n         the same with n in place of 20\n"
    "  -CAPTURE=n               write a screen capture right after frame n\n"
    "  -CAPTURE_DIR=d           directory for captures (ScreenNN.bmp)\n"
    "  -FULLSCREEN              start in full screen\n"
    "  -WIDTH=n -HEIGHT=n -BPP=n  window size, or full-screen mode\n"
    "  -BUFFER=1|2|3            single, double or triple buffering\n"
    "  -DEPTH=16|24|32 -STENCIL=n  z-buffer format\n"
    "  -SECONDARY               start on the second display driver\n"
    "  -RGBDEVICE, -REFDEVICE   choose the software or the reference device\n"
    "  -NOMEMORYCHECK           skip the video-memory checks\n"
    "  -SETTING=n               number of boblings (0 to 5)\n"
    "  --help                   print this text and exit\n"
    "  --version                print the version and exit\n"
    "\n"
    "Keys:\n"
    "  Alt+Enter                switch between window and full screen\n"
    "  Escape                   end the program\n"
    "  F12                      write a screen capture (ScreenNN.bmp)\n"
    "  Tab                      write the status line to the log\n"
    "  F4, F5, F6               vertical sync, z-buffer, clear on or off\n"
    "  F10 or Alt               the menu bar (Alt+O opens Options)\n"
    "  F1, F2                   previous, next step\n"
    "  Ctrl+1 ... Ctrl+5        go to step 1 ... 5\n"
    "  F3                       help window on or off\n"
    "  Ctrl+A, Ctrl+Z           add a bobling, remove one\n"
    "  Ctrl+T                   water transparency on or off\n";

// Answers a lone desktop option; false when the arguments are the program's.
bool AnswerDesktopOption(int argc, char **argv) {
    if (argc != 2)
        return false;
    std::string option = argv[1];
    if (option == "--help")
        std::fputs(kHelp, stdout);
    else if (option == "--version")
        std::puts("bobling " BOBLING_VERSION);
    else
        return false;
    return true;
}

bool LoadProfileFromEnvironment() {
    const char *path = std::getenv("BOBLING_PROFILE");
    if (!path || !*path)
        return true;
    platform::MachineProfile profile;
    std::string error;
    if (!platform::LoadProfileFile(path, &profile, &error)) {
        std::fprintf(stderr, "bobling: BOBLING_PROFILE: %s\n", error.c_str());
        return false;
    }
    platform::InstallProfile(profile);
    if (profile.fixedClockMilliseconds != 0)
        platform::win32::SetFakeClockNanoseconds(uint64_t(profile.fixedClockMilliseconds) *
                                                 1000000);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (AnswerDesktopOption(argc, argv))
        return 0;
    if (!LoadProfileFromEnvironment())
        return 1;
    if (!platform::host::EnsureVideo()) {
        std::fprintf(stderr, "bobling: %s\n", platform::host::VideoStartFailure().c_str());
        return 1;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    platform::host::ShutDownVideo();
    return exitCode;
}
