// Host events become window messages in the order a Windows program sees
// them: input is posted to the queue; changes of size, position, state,
// focus and desktop are delivered to the window procedure at once, as
// Windows delivers its sent messages while the program takes messages.
#pragma once

#include <windows.h>

namespace platform::win32 {

// Turns every waiting host event into messages.
void PumpHostEvents();

// Later desktop changes are measured against the desktop as it is now.
void TakeDesktopAsKnown();

// The program becomes active or inactive (WM_ACTIVATEAPP to its windows);
// nothing happens when it already is.
void ActivateProgram(bool active);
void ResetActivation();

// What the window layer tells DirectDraw, the room above it, so that surfaces
// are lost as they are on Windows. DirectDraw hands its functions down when
// the rooms are joined (platform/d3d/entry_points.cpp); until then there are
// no surfaces to lose.
struct DisplayNotifications {
    // The exclusive full-screen window lost the focus, or has it again.
    void (*windowDeactivated)(HWND window) = nullptr;
    void (*windowActivated)(HWND window) = nullptr;
    // The desktop's display mode changed.
    void (*displayChanged)() = nullptr;
    // The program is about to draw on a window or to wait for messages: a
    // flipped picture still being drawn is finished and shown first.
    void (*pictureWanted)() = nullptr;
};
void SetDisplayNotifications(const DisplayNotifications &notifications);
// Tells DirectDraw that the windows' pictures are wanted now.
void WantPictures();

} // namespace platform::win32
