// The process entry point of the stand-in: the program's WinMain receives the
// Windows command line (the arguments joined by single spaces, program name
// excluded) and its result becomes the exit code. A machine profile named by
// BOBLING_PROFILE replaces the host's description before anything starts.
#include "platform/host/video.h"
#include "platform/machine/machine_profile.h"

#include <windows.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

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
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (!LoadProfileFromEnvironment())
        return 1;
    if (!platform::host::EnsureVideo()) {
        const char *display = SDL_getenv("DISPLAY");
        std::fprintf(stderr, "bobling: cannot open the display %s: %s\n",
                     display && *display ? display : "", SDL_GetError());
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
