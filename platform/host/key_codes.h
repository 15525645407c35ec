// The virtual-key codes of the host's keys (the keys of host/events.h).
#pragma once

namespace platform::host {

// 0 for keys a Windows program of ours never sees.
int VirtualKeyOfHostKey(int hostKey);
int HostKeyOfVirtualKey(int virtualKey);

} // namespace platform::host
