// Mutation fuzzing of the two command-line passes: command lines built from
// option words, values, quotes, dashes and long runs are damaged and read by
// D3DFEStripOptions and D3DFEApplyOptions. Built with the unit tests, it runs
// under AddressSanitizer in the sanitizer build; the buffers are allocated at
// their exact sizes so that a write past one stops it.
//
//   options_fuzz [iterations] [seed]
//
// Deterministic for a given seed; the iteration count bounds its time.
#include "framework/options.h"
#include "framework/shell_state.h"
#include "framework/services.h"
#include "platform/testing/test_api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

// Feeds random command lines to both option passes and ends with exit code 1 at the first one that
// breaks a rule. One generator in main drives every draw: RandomLine glues table words and noise
// into a line, and Check runs the strip pass and then the apply pass on it. The apply pass leaves
// its results in the global ShellState, where Check reads the capture directory, so main rebuilds
// that state before each line.
const char *const kWords[] = {"-AUTOKILL",
                              "-FULLSCREEN",
                              "-SECONDARY",
                              "-NOMEMORYCHECK",
                              "-RGBDEVICE",
                              "-REFDEVICE",
                              "-BUFFER=",
                              "-DEPTH=",
                              "-STENCIL=",
                              "-WIDTH=",
                              "-HEIGHT=",
                              "-BPP=",
                              "-CAPTURE=",
                              "-CAPTURE_DIR=",
                              "-CAPTURE_DIR=\"",
                              "-AUTOKILL_TIME=",
                              "-SETTING=",
                              "autokill",
                              "word",
                              "\"",
                              "-",
                              "--",
                              " ",
                              "=",
                              "2147483647",
                              "-2147483648",
                              "99999999999999",
                              "16",
                              "x",
                              ""};

std::string RandomLine(std::mt19937 &random) {
    std::string line;
    int words = 1 + int(random() % 12);
    for (int i = 0; i < words; i++) {
        // Spaces are added only by chance, so neighbours can join: "-WIDTH=" followed by "16"
        // reads as "-WIDTH=16", and two option names can run into one token.
        line += kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
        switch (random() % 6) {
        case 0:
            // Both 32-bit draws are widened before subtracting, so the number lies between
            // -4294967295 and 4294967295 and can fall outside an int on either side.
            line += std::to_string((long long)random() - (long long)random());
            break;
        case 1:
            // Up to 699 copies of one letter, so a single run can outgrow the application's
            // buffer.
            line += std::string(random() % 700, char('a' + random() % 26));
            break;
        case 2:
            line += ' ';
            break;
        default:
            break;
        }
        if (random() % 2)
            line += ' ';
    }
    // A few bytes flipped anywhere, high bytes included.
    int flips = int(random() % 4);
    // The empty test keeps the modulo from dividing by zero, since a lone "" word can leave
    // nothing. Replacement bytes run from 1 to 255, never zero, so c_str() still covers the whole
    // line.
    for (int i = 0; i < flips && !line.empty(); i++)
        line[random() % line.size()] = char(1 + random() % 255);
    return line;
}

bool Check(const std::string &line) {
    std::unique_ptr<char[]> application(new char[D3DFE_APP_COMMAND_LINE_SIZE]);
    D3DFEStripOptions(line.c_str(), application.get());
    // The bounded search returns the full buffer size when there is no terminator, instead of
    // reading past the end.
    size_t length = strnlen(application.get(), D3DFE_APP_COMMAND_LINE_SIZE);
    if (length >= D3DFE_APP_COMMAND_LINE_SIZE) {
        std::fprintf(stderr, "application command line not terminated for: %s\n", line.c_str());
        return false;
    }

    // The apply pass takes a writable buffer, so it gets its own copy, terminator included.
    std::unique_ptr<char[]> copy(new char[line.size() + 1]);
    memcpy(copy.get(), line.c_str(), line.size() + 1);
    D3DFEApplyOptions(copy.get());
    const char *directory = ShellState.captureDirectory;
    size_t directoryLength = strnlen(directory, sizeof(ShellState.captureDirectory));
    // An empty directory is accepted. The length is tested first so that the index below cannot
    // wrap around from zero.
    if (directoryLength >= sizeof(ShellState.captureDirectory) ||
        (directoryLength > 0 && directory[directoryLength - 1] != '\\')) {
        std::fprintf(stderr, "bad capture directory for: %s\n", line.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    const long iterations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
    platform::test::Reset();
    std::mt19937 random(seed);
    for (long i = 0; i < iterations; i++) {
        // Zeroing comes before the defaults, which it would otherwise wipe. Together they keep a
        // directory set by one line from being checked against the next.
        memset(&ShellState, 0, sizeof(ShellState));
        D3DFESetDefaults();
        // One driver with one mode gives the full-screen size options a table to search.
        ShellState.driverCount = 1;
        ShellState.modeCount[0] = 1;
        ShellState.modes[0][0] = {800, 600, 16};
        ShellState.driverIndex = 0;
        if (!Check(RandomLine(random)))
            return 1;
    }
    std::printf("options_fuzz: %ld command lines, seed %u\n", iterations, seed);
    return 0;
}
