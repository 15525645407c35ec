// Where the pointer really is, and moving it: SDL reports positions held
// inside a window's confinement, its global state may lag behind a pointer
// that jumped, and it does not move a pointer it confines.
#pragma once

#include <SDL.h>

namespace platform::host {

// The pointer's position relative to the window's top-left corner, asked of
// the display server; false when it cannot be asked.
bool PointerInWindow(SDL_Window *window, int *x, int *y);
// Moves the pointer to a point relative to the window's top-left corner.
void MovePointerInWindow(SDL_Window *window, int x, int y);

} // namespace platform::host
