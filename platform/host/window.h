// The host side of a window: its SDL window, its client pixels and menu-bar
// strip, and its presentation. The win32 layer keeps the Windows semantics
// (class, procedure, styles, messages) and drives these.
#pragma once

#include "platform/host/host.h"
#include "platform/host/window_manager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::host {

// Position of the SDL window's top-left corner (the menu-bar strip, else the
// client area) on the desktop, client size, the height of the menu-bar strip
// above the client area (0 without a menu), and the window manager's frame
// around it all (none for an undecorated window). All in program pixels: on
// the desktop each is the display's scale factor larger.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int menuHeight = 0;
    FrameExtents frame;
};

// The largest side a window may have on the desktop: its pixels are held in
// memory twice (the client buffer and SDL's window surface), and no display
// is larger. The fit is checked for a program size.
constexpr int kMaxWindowSide = 16384;
bool HostWindowSizeFits(int width, int height);

bool CreateHostWindow(HWND window, const std::string &title, const WindowGeometry &geometry,
                      bool resizable);
void DestroyHostWindow(HWND window);
void DestroyAllHostWindows();

void ShowHostWindow(HWND window, bool show);
void SetHostWindowTitle(HWND window, const std::string &title);
void SetHostWindowIcon(HWND window, const std::vector<uint32_t> &argb, int width, int height);
void SetHostWindowResizable(HWND window, bool resizable);
// The sizes the window manager may give the SDL window (strip and client):
// it refuses to make the window smaller or larger, maximising included.
void SetHostWindowSizeLimits(HWND window, int minWidth, int minHeight, int maxWidth, int maxHeight);
// The limits set last (zeros before any).
void HostWindowSizeLimits(HWND window, int *minWidth, int *minHeight, int *maxWidth,
                          int *maxHeight);
bool HostWindowResizable(HWND window);
// What the window manager lets the user do with the window (see
// AnnounceWindowFunctions).
void SetHostWindowFunctions(HWND window, const WindowFunctions &functions);
// Moves and sizes the SDL window; the client pixels keep their top-left
// content and new parts are black. A size that does not fit is ignored.
void SetHostWindowGeometry(HWND window, const WindowGeometry &geometry);
void MinimizeHostWindow(HWND window);
void RestoreHostWindow(HWND window);

// The window an SDL window id belongs to (null if none), and back.
HWND WindowOfSdlId(uint32_t id);
uint32_t SdlIdOfWindow(HWND window);

// The menu bar's strip, drawn by the menu bar and shown above the client.
ClientPixels MenuBarPixels(HWND window);
// True with the mode's size while an emulated full-screen mode is set.
bool EmulatedModeOf(HWND window, int *width, int *height);
// Maps a point in SDL window coordinates to the client area (through the
// full-screen scaling or the display's scale factor); false when it lies in
// the menu bar or outside.
bool ClientPointFromWindowPoint(HWND window, int x, int y, int *clientX, int *clientY);
// The menu bar's own coordinates: in a window, the SDL window's in program
// pixels (the strip at the top, the client under it); in an emulated mode, the mode's client
// coordinates through the scaling, where the bar in use covers the top rows.
// False when the point lies outside the picture.
bool MenuPointFromWindowPoint(HWND window, int x, int y, int *menuX, int *menuY);

// What the menu bar shows over the picture while it is in use (an open
// popup; in an emulated mode also the bar itself), placed in menu
// coordinates and drawn on top at every presentation until cleared.
struct MenuOverlay {
    std::vector<uint32_t> pixels; // X8R8G8B8, width * height
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
void SetMenuOverlays(HWND window, std::vector<MenuOverlay> overlays);

// In a window on a desktop, the bar's open box is shown in a pop-up window of
// its own and may reach beyond the window's edges: true, with the room from
// the window's left edge to its monitor's right edge. In an emulated mode and
// without a display the box is an overlay on the picture: false.
bool MenuBoxLeavesWindow(HWND window, int *roomWidth);
// Shows the box (in menu coordinates) in its pop-up window, or hides the
// pop-up for null; false when the box could not be shown.
bool ShowMenuBoxWindow(HWND window, const MenuOverlay *box);
// True when the window lost the keyboard focus to its menu box's pop-up (a
// desktop without a window manager focuses every window shown) and got it
// back.
bool ReclaimFocusFromMenuBox(HWND window);
// The window an input event's SDL window id belongs to (null if none), with
// the event's point moved into that window's coordinates: the pointer over a
// menu box's pop-up, and keys typed while it has the focus, are reported to
// the window whose box it is.
HWND WindowOfSdlPoint(uint32_t id, int *x, int *y);

// Confines the mouse to a rectangle of the program's desktop coordinates (in
// an emulated mode the mode's: the rectangle is mapped through the picture's
// scaling), or frees it with null.
void ConfineMouse(const RECT *desktopRect);
// The SDL window moved or changed its size: its confinement is placed again.
void WindowPlacementChanged(uint32_t sdlId);
// A pointer that left the confinement of the focused window (by a jump that
// SDL does not hold back) is brought to the nearest point inside; looked at
// every few milliseconds while events are polled.
void KeepMouseConfined();

} // namespace platform::host
