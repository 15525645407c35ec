/*
 * Forwards test calls to the win32, host and sound layers that emulate the machine; no state is
 * kept here. Setup calls replace the global state of those layers, user actions become host
 * events, and the query functions read the resulting state back. A test starts with Reset, because
 * windows, clock, profile and logs are process-wide and would otherwise carry over from the test
 * before.
 */
#include "platform/testing/test_api.h"
#include "platform/dsound/notification_sound.h"
#include "platform/host/display_scale.h"
#include "platform/host/events.h"
#include "platform/host/gl_context.h"
#include "platform/host/gl_presentation.h"
#include "platform/host/video.h"
#include "platform/host/window.h"
#include "platform/host/window_manager.h"
#include "platform/win32/clock.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/host_messages.h"
#include "platform/host/key_codes.h"
#include "platform/win32/message_box_script.h"
#include "platform/win32/test_hooks.h"
#include "platform/win32/window_table.h"

namespace platform::test {

// UserPressKey passes its modifier bits to the host unconverted, so both sets of values have to
// agree.
static_assert(unsigned{kShift} == unsigned{host::kModShift} &&
                  unsigned{kControl} == unsigned{host::kModControl} &&
                  unsigned{kAlt} == unsigned{host::kModAlt},
              "test modifiers are the host's");

void Reset() {
    host::UseOffscreenVideo();
    host::SetDecorationExtentsForTesting({});
    host::SetDisplayScaleForTesting(1);
    host::SetGlVideoMemoryForTesting(0);
    InstallProfile(MachineProfile{});
    win32::ResetWindows();
    win32::ResetAccelerators();
    win32::ResetCursor();
    win32::ResetGdi();
    win32::ResetRegistry();
    win32::ResetModules();
    win32::ResetMessageBoxes(true);
    // Turning capture on also empties the text captured so far.
    win32::SetDebugCapture(true);
    win32::UseRealClock();
    win32::TakeDesktopAsKnown();
    dsound::CloseNotificationSound();
}

// The order matches Reset: the profile goes in first, then its desktop is taken as the known one.
void UseProfile(const MachineProfile &profile) {
    InstallProfile(profile);
    win32::TakeDesktopAsKnown();
}

// Switches the fake clock on and sets an absolute time. With 5, the clock holds 5,000,000 ns, so
// GetTickCount reads 5 and QueryPerformanceCounter 50,000.
void SetFakeClock(uint64_t milliseconds) {
    win32::SetFakeClockNanoseconds(milliseconds * 1000000);
}
// Adds to the fake time but does not switch the fake clock on, so call SetFakeClock first; it
// would overwrite anything added earlier.
void AdvanceFakeClock(uint64_t milliseconds) {
    win32::AdvanceFakeClockNanoseconds(milliseconds * 1000000);
}
void UseRealClock() {
    win32::UseRealClock();
}

void ScriptMessageBoxAnswers(const std::vector<int> &answers) {
    win32::ScriptMessageBoxAnswers(answers);
}
const std::vector<RecordedMessageBox> &MessageBoxes() {
    return win32::RecordedMessageBoxes();
}

// Refers to the live capture buffer: a reference held by a test sees later output and is emptied
// by ClearDebugOutput.
const std::string &DebugOutput() {
    return win32::CapturedDebugOutput();
}
void ClearDebugOutput() {
    win32::CapturedDebugOutput().clear();
}

void UseWindowFrame(int left, int top, int right, int bottom) {
    host::SetDecorationExtentsForTesting(host::FrameExtents{left, top, right, bottom});
}

void UserResizeWindow(HWND window, int width, int height) {
    host::PushWindowEvent(window, host::EventKind::Resized, width, height);
}
void UserMoveWindow(HWND window, int x, int y) {
    host::PushWindowEvent(window, host::EventKind::Moved, x, y);
}
void UserCloseWindow(HWND window) {
    host::PushWindowEvent(window, host::EventKind::Close);
}
void UserMinimizeWindow(HWND window) {
    host::PushWindowEvent(window, host::EventKind::Minimized);
}
void UserRestoreWindow(HWND window) {
    host::PushWindowEvent(window, host::EventKind::Restored);
}

// Both events carry the same modifier bits; no separate key events are pushed for Shift, Ctrl or
// Alt themselves.
void UserPressKey(HWND window, int virtualKey, unsigned modifiers) {
    int key = host::HostKeyOfVirtualKey(virtualKey);
    host::PushKeyEvent(window, host::EventKind::KeyDown, key, modifiers);
    host::PushKeyEvent(window, host::EventKind::KeyUp, key, modifiers);
}

void UserFocusWindow(HWND window, bool focused) {
    host::PushWindowEvent(window,
                          focused ? host::EventKind::FocusGained : host::EventKind::FocusLost);
}

void ChangeDesktop(int width, int height, int bpp) {
    // The profile changes before the event is pushed, so code reacting to the event finds the new
    // mode there.
    SetProfileDesktop(width, height, bpp);
    host::PushDesktopChanged();
}

// A handle without a window record counts as not visible.
bool WindowVisible(HWND window) {
    const win32::Window *record = win32::FindWindowRecord(window);
    return record && record->visible;
}
bool WindowResizable(HWND window) {
    return host::HostWindowResizable(window);
}
void WindowSizeLimits(HWND window, SIZE *smallest, SIZE *largest) {
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    host::HostWindowSizeLimits(window, &minWidth, &minHeight, &maxWidth, &maxHeight);
    *smallest = SIZE{minWidth, minHeight};
    *largest = SIZE{maxWidth, maxHeight};
}
int CursorDisplayCount() {
    return win32::CursorDisplayCount();
}
// Writes *rect even when it returns false; the rectangle is then all zeros.
bool CursorClipRect(RECT *rect) {
    return win32::CursorClipRect(rect);
}
bool GlWindowOutputSize(HWND window, int *width, int *height) {
    return host::GlWindowOutputSize(window, width, height);
}
bool GlWindowPixel(HWND window, int x, int y, uint32_t *colour) {
    return host::ReadGlWindowPixel(window, x, y, colour);
}
int MenuStripHeight(HWND window) {
    return host::MenuBarPixels(window).height;
}

} // namespace platform::test
