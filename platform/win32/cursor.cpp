// The mouse cursor: a display count as on Windows (shown while it is not
// negative) and confinement to a rectangle.
#include "platform/host/video.h"
#include "platform/host/window.h"
#include "platform/win32/test_hooks.h"

#include <windows.h>

namespace platform::win32 {
namespace {

struct CursorState {
    int displayCount = 0; // a machine with a mouse starts at 0: shown
    HCURSOR current = nullptr;
    bool clipped = false;
    RECT clip{};
};
CursorState g_cursor;

// The one system cursor the program loads; never dereferenced.
HCURSOR const kArrowCursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x7F00));

} // namespace

void ResetCursor() {
    g_cursor = CursorState{};
    host::ConfineMouse(nullptr);
}

int CursorDisplayCount() {
    return g_cursor.displayCount;
}

bool CursorClipRect(RECT *rect) {
    *rect = g_cursor.clip;
    return g_cursor.clipped;
}

} // namespace platform::win32

using namespace platform::win32;

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Only the system's arrow exists; the program has no cursor resources.
    if (instance == nullptr && name == IDC_ARROW)
        return kArrowCursor;
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_cursor.current;
    g_cursor.current = cursor;
    return previous;
}

int WINAPI ShowCursor(BOOL show) {
    g_cursor.displayCount += show ? 1 : -1;
    platform::host::ShowHostCursor(g_cursor.displayCount >= 0);
    return g_cursor.displayCount;
}

BOOL WINAPI ClipCursor(const RECT *rect) {
    g_cursor.clipped = rect != nullptr;
    g_cursor.clip = rect ? *rect : RECT{};
    platform::host::ConfineMouse(rect);
    return TRUE;
}
