// The characters keys type.
#pragma once

namespace platform::win32 {

// The character TranslateMessage makes of a key (0 for none), with the
// modifier bits of host/events.h.
int CharacterOfKey(int virtualKey, unsigned modifiers);

} // namespace platform::win32
