// A connection of the host's own to the X server, for what SDL does not
// say (window manager frames, desktop resources, RandR changes).
#pragma once

#include <X11/Xlib.h>

namespace platform::host {

// A new connection to the display SDL's x11 driver uses (the caller closes
// it), or null on any other driver or when it cannot be opened.
Display *OpenOwnX11Connection();

} // namespace platform::host
