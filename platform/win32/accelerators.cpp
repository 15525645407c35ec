// Accelerator tables: a key message whose key and modifiers match an entry
// becomes WM_COMMAND with the entry's command id (high word 1).
#include "platform/host/events.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/test_hooks.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <vector>

namespace platform::win32 {
namespace {

// Handles grow by 0x10 from 0x30000 and are not reused after a table is destroyed, so a stale
// handle finds nothing until ResetAccelerators restarts the numbering.
struct AcceleratorState {
    std::map<uintptr_t, std::vector<ACCEL>> tables;
    uintptr_t nextHandle = 0x30000;
};
AcceleratorState g_accelerators;

// Windows keeps at most this many entries per table.
constexpr int kMaximumEntries = 32767;

// The pointer stays valid until the table is destroyed or the state is reset. A null handle yields
// nullptr, as no table is stored under 0.
const std::vector<ACCEL> *FindTable(HACCEL table) {
    auto found = g_accelerators.tables.find(reinterpret_cast<uintptr_t>(table));
    return found == g_accelerators.tables.end() ? nullptr : &found->second;
}

// The fVirt bits that take part in matching; FNOINVERT only concerns the
// highlighting of the menu bar.
constexpr BYTE kModifierFlags = FSHIFT | FCONTROL | FALT;

// Converts host modifier bits to the fVirt bits used in ACCEL, so that Matches can compare them
// directly: Ctrl and Shift held give FCONTROL | FSHIFT.
BYTE HeldModifierFlags(unsigned modifiers) {
    return static_cast<BYTE>(((modifiers & host::kModShift) ? FSHIFT : 0) |
                             ((modifiers & host::kModControl) ? FCONTROL : 0) |
                             ((modifiers & host::kModAlt) ? FALT : 0));
}

bool Matches(const ACCEL &entry, const MSG &message, BYTE held) {
    bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The modifiers must be exactly equal: an entry for Ctrl+S does not fire while
        // Ctrl+Shift+S is held.
        return virtualKey && entry.key == message.wParam && (entry.fVirt & kModifierFlags) == held;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Character entries: Shift and Ctrl are already in the character.
        return !virtualKey && entry.key == message.wParam &&
               ((entry.fVirt & FALT) != 0) == ((held & FALT) != 0);
    default:
        return false;
    }
}

} // namespace

void ResetAccelerators() {
    g_accelerators = AcceleratorState{};
}

} // namespace platform::win32

using namespace platform::win32;

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count) {
    if (!entries || count <= 0 || count > kMaximumEntries) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    uintptr_t handle = g_accelerators.nextHandle;
    g_accelerators.nextHandle += 0x10;
    g_accelerators.tables[handle].assign(entries, entries + count);
    return reinterpret_cast<HACCEL>(handle);
}

int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count) {
    const std::vector<ACCEL> *found = FindTable(table);
    if (!found)
        return 0;
    int size = static_cast<int>(found->size());
    if (!entries)
        return size;
    // A table of 3 entries copies 3 for a count of 10 and none for a negative count.
    int copied = std::clamp(count, 0, size);
    std::copy_n(found->begin(), copied, entries);
    return copied;
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table) {
    return g_accelerators.tables.erase(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

// The first matching entry wins, so table order decides between duplicates. Modifiers come from
// the current key state, since the message itself does not carry them in wParam.
int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message) {
    const std::vector<ACCEL> *entries = FindTable(table);
    if (!entries || !message || !IsWindow(window))
        return 0;
    BYTE held = HeldModifierFlags(CurrentKeyModifiers());
    for (const ACCEL &entry : *entries) {
        if (!Matches(entry, *message, held))
            continue;
        // The command handler runs inside this call and may destroy the table, so the loop must
        // not touch the entries afterwards; returning at once ensures that. The result is 1
        // whatever the handler answered.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
