// Small kernel services: system version, last error and the ANSI string
// helpers.
#include "platform/machine/machine_profile.h"
#include "platform/win32/last_error.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace platform::win32 {
namespace {
// Each thread has its own code, starting at zero, so a failure in one thread does not disturb what
// another reads.
thread_local DWORD t_lastError = 0;
} // namespace

void SetLastErrorCode(DWORD code) {
    t_lastError = code;
}

} // namespace platform::win32

DWORD WINAPI GetLastError(void) {
    return platform::win32::t_lastError;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    // The caller must fill in the size first; any other size, such as that of the longer
    // OSVERSIONINFOEXA, is refused with nothing written.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        platform::win32::SetLastErrorCode(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const platform::MachineProfile &profile = platform::CurrentProfile();
    info->dwMajorVersion = profile.windowsMajor;
    info->dwMinorVersion = profile.windowsMinor;
    info->dwBuildNumber = profile.windowsBuild;
    info->dwPlatformId = profile.windowsPlatform;
    // Keeps one byte free for the terminator, so a text that is too long is cut; the fill below
    // clears the rest.
    size_t length = std::min(profile.servicePackText.size(), sizeof(info->szCSDVersion) - 1);
    std::copy_n(profile.servicePackText.data(), length, info->szCSDVersion);
    std::fill(info->szCSDVersion + length, info->szCSDVersion + sizeof(info->szCSDVersion), '\0');
    return TRUE;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
    // A null string sorts before every other string, as on Windows.
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    for (;; ++a, ++b) {
        // The cast keeps bytes above 127 from reaching tolower as negative values.
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        // The terminator takes part in the comparison, so "ab" sorts before "ABC".
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// The destination must have room for the source and its terminator, as no length is checked.
LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source) {
    if (!destination || !source)
        return nullptr;
    return strcpy(destination, source);
}

int WINAPI lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(strlen(text)) : 0;
}
