// Changes of the desktop's display mode, which SDL2 does not report on X11:
// the X server's RandR notifications, heard on a connection of our own.
#pragma once

namespace platform::host {

// True once for each batch of screen changes the X server reported since
// the last call; always false on a display other than X11.
bool DesktopConfigurationChanged();

// The primary monitor's rectangle as the X server has it now; false when
// it is not known (no X11 display, or no monitor lit).
bool CurrentPrimaryMonitor(int *x, int *y, int *width, int *height);

} // namespace platform::host
