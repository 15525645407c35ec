// What the desktop's window manager does to our windows: the frame it puts
// around a decorated window. Asked of the X server directly, since SDL only
// learns it once a window is framed.
#pragma once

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

// Tests stand in for a window manager with their own frame (in desktop
// pixels, as a window manager gives it).
void SetDecorationExtentsForTesting(const FrameExtents &extents);

} // namespace platform::host
