// Getting what a primary surface shows onto the host window: in a window the
// primary stands for the desktop and its part under the client area is shown;
// in full screen the front buffer is the whole emulated display.
#pragma once

#include "platform/ddraw/surface.h"

#include <windows.h>

namespace platform::ddraw {

// When a picture shown from a GPU reaches the screen: at once (a blit, a
// flip with DDFLIP_NOVSYNC), or with the display's next refresh (a flip).
enum class Pacing { Immediate, NextRefresh };

// Shows the region (in primary coordinates; null: everything) of the front
// buffer or windowed primary on its window; a picture a GPU holds is shown
// from there, all of the window's part of it, paced as asked.
void ShowPrimary(Surface *front, const RECT *region, Pacing pacing = Pacing::Immediate);

// The part of the primary that blits may reach: the clipper window's client
// area in screen coordinates, limited to the desktop (the primary's size).
// False when no part of the window is visible.
bool VisibleClientArea(HWND window, const Surface &primary, RECT *area);

// Shows the front buffer once what is drawing is drawn (the next
// ShowFlippedPicture), instead of now.
void ShowWhenDrawn(Surface *front, Pacing pacing);
// True while a flipped picture waits to be shown.
bool FlippedPictureOwed();

// Waits for the display's next refresh.
void WaitForRefresh();
// True when the front buffer's picture is shown from a GPU by a swap that
// itself waits for the refresh: a flip then does not wait as well.
bool ShownByWaitingSwap(Surface *front);

} // namespace platform::ddraw
