// What the desktop's window manager does to our windows: the frame it puts
// around a decorated window, and what it lets the user do with it. Spoken
// with the X server directly, since SDL only learns the frame once a window
// is framed and has no word for the rest.
#pragma once

struct SDL_Window;

namespace platform::host {

// Frame widths on each side of a client area, in program pixels (the
// desktop's divided by the display's scale factor).
struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The frame a decorated window gets: the window manager is asked once for a
// window not yet shown (_NET_REQUEST_FRAME_EXTENTS); none without a display
// or a window manager.
FrameExtents DecorationExtents();

// What the window manager offers the user beyond moving and closing a
// window: the caption's buttons and the frame's handles of a Windows window.
struct WindowFunctions {
    bool resize = true;
    bool minimize = true;
    bool maximize = true;
};

// Tells the window manager (Motif hints, which window managers honour); a
// window manager then refuses what is not offered, maximising included.
// Nothing happens on a display other than X11.
void AnnounceWindowFunctions(SDL_Window *window, const WindowFunctions &functions);

// Tests stand in for a window manager with their own frame (in desktop
// pixels, as a window manager gives it).
void SetDecorationExtentsForTesting(const FrameExtents &extents);

} // namespace platform::host
