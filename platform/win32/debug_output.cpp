#include "platform/win32/debug_output.h"

#include <windows.h>

#include <unistd.h>

#include <cstring>
#include <mutex>

namespace platform::win32 {
namespace {

// Sound mixing threads may log too.
struct DebugOutputState {
    std::mutex mutex;
    bool capturing = false;
    std::string captured;
};
DebugOutputState g_debug;

// write(2) on the descriptor itself: unbuffered, and a long string is not
// interleaved with stdio buffers of other writers.
void WriteAll(const char *text, size_t length) {
    while (length > 0) {
        ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

} // namespace

void SetDebugCapture(bool on) {
    std::lock_guard<std::mutex> lock(g_debug.mutex);
    g_debug.capturing = on;
    g_debug.captured.clear();
}

std::string &CapturedDebugOutput() {
    return g_debug.captured;
}

} // namespace platform::win32

VOID WINAPI OutputDebugStringA(LPCSTR text) {
    if (!text)
        return;
    size_t length = strlen(text);
    std::lock_guard<std::mutex> lock(platform::win32::g_debug.mutex);
    platform::win32::WriteAll(text, length);
    if (platform::win32::g_debug.capturing)
        platform::win32::g_debug.captured.append(text, length);
}
