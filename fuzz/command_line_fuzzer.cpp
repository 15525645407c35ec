// The command-line passes: the input is a Windows command line, stripped of
// the framework's options for the application and then applied.
#include "framework/options.h"
#include "framework/shell_state.h"
#include "platform/testing/test_api.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool reset = (platform::test::Reset(), true);
    (void)reset;
    memset(&ShellState, 0, sizeof(ShellState));
    // A command line ends at its first NUL, as Windows hands it over.
    std::string line(reinterpret_cast<const char *>(data),
                     strnlen(reinterpret_cast<const char *>(data), size));
    std::unique_ptr<char[]> application(new char[D3DFE_APP_COMMAND_LINE_SIZE]);
    D3DFEStripOptions(line.c_str(), application.get());
    if (strnlen(application.get(), D3DFE_APP_COMMAND_LINE_SIZE) >= D3DFE_APP_COMMAND_LINE_SIZE)
        std::abort();
    std::unique_ptr<char[]> copy(new char[line.size() + 1]);
    memcpy(copy.get(), line.c_str(), line.size() + 1);
    D3DFEApplyOptions(copy.get());
    if (strnlen(ShellState.captureDirectory, sizeof(ShellState.captureDirectory)) >=
        sizeof(ShellState.captureDirectory))
        std::abort();
    return 0;
}
