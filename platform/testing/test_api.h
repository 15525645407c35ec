// What tests use to set up a machine and observe the program: profiles, the
// fake clock, scripted message-box answers and the captured debug output.
#pragma once

#include "platform/machine/machine_profile.h"
#include "platform/win32/message_box_script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::test {

// A fresh machine: default profile, no windows, empty queues and logs, real
// clock, message boxes recorded and answered with their default button, no
// window ever shown on a real display, the notification chime's device closed.
void Reset();
// Installs a profile (drivers, desktop, version, failures ...) for what follows.
void UseProfile(const MachineProfile &profile);

// Fake clock: GetTickCount and QueryPerformanceCounter read it while it is on.
void SetFakeClock(uint64_t milliseconds);
void AdvanceFakeClock(uint64_t milliseconds);
void UseRealClock();

// Message boxes are recorded; scripted answers are used in order, then the
// box's default button (IDOK).
using RecordedMessageBox = win32::RecordedMessageBox;
void ScriptMessageBoxAnswers(const std::vector<int> &answers);
const std::vector<RecordedMessageBox> &MessageBoxes();

// Everything written with OutputDebugStringA since the last Reset.
const std::string &DebugOutput();
void ClearDebugOutput();

// Acting as the user. Each action goes through the same host-event path as
// a real user's and reaches the program at its next PeekMessageA.
enum KeyModifier : unsigned { kShift = 1, kControl = 2, kAlt = 4 };
// Drags the window to a new size inside its frame (client plus menu bar).
void UserResizeWindow(HWND window, int width, int height);
// Moves the window: x, y is where the part inside the frame now starts.
void UserMoveWindow(HWND window, int x, int y);
void UserCloseWindow(HWND window);
void UserMinimizeWindow(HWND window);
void UserRestoreWindow(HWND window);
// Presses and releases a key (a virtual-key code) with the given modifiers.
void UserPressKey(HWND window, int virtualKey, unsigned modifiers = 0);
void UserFocusWindow(HWND window, bool focused);
// The desktop's display mode changes to width x height x bpp.
void ChangeDesktop(int width, int height, int bpp);
// A window manager puts a frame of these widths around every window with a
// caption (Reset: no window manager, no frame).
void UseWindowFrame(int left, int top, int right, int bottom);

// What the user sees of the machine.
bool WindowVisible(HWND window);
bool WindowResizable(HWND window);
// The smallest and largest size the window manager may give the part of the
// window inside its frame (menu bar and client area).
void WindowSizeLimits(HWND window, SIZE *smallest, SIZE *largest);
int CursorDisplayCount();
// The rectangle the mouse is confined to; false when it is free.
bool CursorClipRect(RECT *rect);
// What a window that shows GL pictures shows on screen: its output's size
// and the colour (0xRRGGBB) of output pixel (x, y), counted from the
// top-left. False when the window shows no GL pictures.
bool GlWindowOutputSize(HWND window, int *width, int *height);
bool GlWindowPixel(HWND window, int x, int y, uint32_t *colour);
// The height of the window's menu strip above the client (at scale 1).
int MenuStripHeight(HWND window);

} // namespace platform::test
