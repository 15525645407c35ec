/*
 * Turns a virtual key and its modifiers into one character code by arithmetic on the key code,
 * keeping no state between calls.
 */
#include "platform/win32/keys.h"
#include "platform/host/events.h"

#include <windows.h>

namespace platform::win32 {

int CharacterOfKey(int virtualKey, unsigned modifiers) {
    bool shift = (modifiers & host::kModShift) != 0;
    bool control = (modifiers & host::kModControl) != 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Ctrl is tested before Shift, so Ctrl+Shift+C gives 3 just as Ctrl+C does.
        if (control)
            return virtualKey - 'A' + 1; // Ctrl+A is 0x01
        return shift ? virtualKey : virtualKey - 'A' + 'a';
    }
    if (virtualKey >= '0' && virtualKey <= '9')
        return control ? 0 : virtualKey;
    switch (virtualKey) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
        return virtualKey;
    default:
        return 0;
    }
}

} // namespace platform::win32
