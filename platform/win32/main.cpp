// The process entry point of the stand-in: the program's WinMain receives the
// Windows command line (the arguments joined by single spaces, program name
// excluded) and its result becomes the exit code.
#include <windows.h>

#include <string>

int main(int argc, char **argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
