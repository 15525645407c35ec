// Start-up of the host's video: a real display when there is one, SDL's
// offscreen driver otherwise.
#pragma once

#include <string>

namespace platform::host {

// Starts SDL video and events once; false when even the offscreen driver
// cannot start.
bool EnsureVideo();
// Why EnsureVideo failed, for the user: "cannot open the display NAME: REASON".
std::string VideoStartFailure();
// True when a flip waits for the display's refresh: there is a display and
// vblank_mode=0 is not set.
bool FlipsWaitForRefresh();
// Closes every host window and stops SDL (the end of the process).
void ShutDownVideo();
// Makes the next start-up use the offscreen driver (tests: no window shown).
void UseOffscreenVideo();
// Shows or hides the mouse pointer over the program's windows (once video
// has started; before, there is nothing to hide it over).
void ShowHostCursor(bool shown);

} // namespace platform::host
