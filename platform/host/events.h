// Host events, pumped from SDL without blocking. The win32 layer turns them
// into window messages.
#pragma once

#include <windows.h>

#include <cstdint>

namespace platform::host {

enum class EventKind {
    Close,   // the close button (or the window manager's close key)
    Resized, // the user resized the window: width, height of the SDL window
    Moved,   // x, y
    Minimized,
    Restored,
    Exposed,
    FocusGained,
    FocusLost,
    KeyDown, // key, modifiers, repeat
    KeyUp,
    MouseMove, // x, y in SDL window coordinates
    MouseDown, // button 1 left, 2 middle, 3 right
    MouseUp,
    DesktopChanged,
    Quit, // a termination request for the whole program
};

// Modifier bits of key events.
enum : unsigned { kModShift = 1, kModControl = 2, kModAlt = 4 };

struct Event {
    EventKind kind = EventKind::Quit;
    HWND window = nullptr;
    int x = 0;
    int y = 0;
    int key = 0; // SDL keycode
    unsigned modifiers = 0;
    bool repeat = false;
    int button = 0;
};

// The next host event, false when none is waiting.
bool PollEvent(Event *event);

// What tests push to act as a user (they arrive through PollEvent like real
// ones).
void PushWindowEvent(HWND window, EventKind kind, int x = 0, int y = 0);
void PushKeyEvent(HWND window, EventKind kind, int key, unsigned modifiers);
void PushDesktopChanged();
// A mouse event at x, y in SDL window coordinates (button for Down and Up).
void PushMouseEvent(HWND window, EventKind kind, int x, int y, int button = 1);

// Waits until an event is waiting or the time is up (the event stays).
void WaitForEvent(int milliseconds);

// Drops the focus changes waiting for the window (those a message box caused).
void DiscardFocusEvents(HWND window);

// Drops every waiting SDL event.
void DiscardEvents();

} // namespace platform::host
