// Virtual-key codes of host keys and the characters keys type.
#pragma once

namespace platform::win32 {

// 0 for keys a Windows program of ours never sees.
int VirtualKeyOfHostKey(int hostKey);
int HostKeyOfVirtualKey(int virtualKey);
// The character TranslateMessage makes of a key (0 for none), with the
// modifier bits of host/events.h.
int CharacterOfKey(int virtualKey, unsigned modifiers);

} // namespace platform::win32
