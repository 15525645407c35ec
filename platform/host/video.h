// Start-up of the host's video: a real display when there is one, SDL's
// offscreen driver otherwise.
#pragma once

namespace platform::host {

// Starts SDL video and events once; false when even the offscreen driver
// cannot start.
bool EnsureVideo();
// Closes every host window and stops SDL (the end of the process).
void ShutDownVideo();
// Makes the next start-up use the offscreen driver (tests: no window shown).
void UseOffscreenVideo();

} // namespace platform::host
