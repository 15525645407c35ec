#include "platform/win32/host_messages.h"
#include "platform/host/events.h"
#include "platform/host/host.h"
#include "platform/host/key_codes.h"
#include "platform/win32/menu_bar.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_table.h"

#include <windows.h>

#include <algorithm>

namespace platform::win32 {
namespace {

struct ActivationState {
    bool active = false;
    bool desktopKnown = false;
    host::Desktop desktop;
};
ActivationState g_activation;
DisplayNotifications g_display;

bool InEmulatedMode(HWND window) {
    int width = 0, height = 0;
    return host::EmulatedModeOf(window, &width, &height);
}

// Key messages as Windows makes them: WM_SYSKEYDOWN while Alt is held
// (without Ctrl, which makes Alt+Ctrl an ordinary chord) and for F10.
void PostKey(const host::Event &event) {
    int virtualKey = host::VirtualKeyOfHostKey(event.key);
    if (virtualKey == 0)
        return;
    bool alt = (event.modifiers & host::kModAlt) != 0;
    bool control = (event.modifiers & host::kModControl) != 0;
    bool system = (alt && !control) || virtualKey == VK_F10;
    bool down = event.kind == host::EventKind::KeyDown;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, the key's code as scan code, the context bit for Alt,
    // the previous-state bit for repeats and releases, the transition bit
    // for releases.
    DWORD lParam = 1u | (static_cast<DWORD>(virtualKey & 0xFF) << 16) | (alt ? 1u << 29 : 0u) |
                   ((event.repeat || !down) ? 1u << 30 : 0u) | (down ? 0u : 1u << 31);
    PostKeyMessage(event.window, message, static_cast<WPARAM>(virtualKey),
                   static_cast<LPARAM>(lParam), event.modifiers);
}

void PostMouse(const host::Event &event) {
    int x = 0, y = 0;
    if (!host::ClientPointFromWindowPoint(event.window, event.x, event.y, &x, &y))
        return;
    UINT message = WM_MOUSEMOVE;
    if (event.kind == host::EventKind::MouseDown)
        message = event.button == 3 ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    else if (event.kind == host::EventKind::MouseUp)
        message = event.button == 3 ? WM_RBUTTONUP : WM_LBUTTONUP;
    PostMessageA(event.window, message, 0, MAKELPARAM(x, y));
}

// The user dragged the window to a new size: WM_SIZING lets the program
// change the proposed rectangle (desktop coordinates), the window takes the
// result, and WM_SIZE reports the client size.
void UserResized(HWND handle, int width, int height) {
    Window *window = FindWindowRecord(handle);
    if (!window || window->minimized || InEmulatedMode(handle))
        return;
    // The SDL window's size is the strip and the client; the frame is
    // around it.
    host::FrameExtents frame = FrameOf(*window);
    RECT proposed{window->rect.left, window->rect.top,
                  window->rect.left + frame.left + width + frame.right,
                  window->rect.top + frame.top + height + frame.bottom};
    SendMessageA(handle, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
    window = FindWindowRecord(handle);
    if (!window)
        return;
    bool moved = proposed.left != window->rect.left || proposed.top != window->rect.top;
    // A rectangle turned inside out by the program is taken as empty.
    proposed.right = std::max(proposed.right, proposed.left);
    proposed.bottom = std::max(proposed.bottom, proposed.top);
    window->rect = proposed;
    // The class styles of our programs redraw the whole window on a resize.
    window->needsPaint = true;
    host::SetHostWindowGeometry(handle, GeometryOf(*window));
    RefreshMenuBar(handle);
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, ClientSizeParam(handle));
    if (moved && IsWindow(handle))
        SendMessageA(handle, WM_MOVE, 0, ClientOriginParam(handle));
}

// x, y: where the SDL window (inside the frame) now is.
void UserMoved(HWND handle, int x, int y) {
    Window *window = FindWindowRecord(handle);
    if (!window || window->minimized || InEmulatedMode(handle))
        return;
    host::FrameExtents frame = FrameOf(*window);
    int left = x - frame.left, top = y - frame.top;
    if (window->rect.left == left && window->rect.top == top)
        return;
    window->rect = RECT{left, top, left + (window->rect.right - window->rect.left),
                        top + (window->rect.bottom - window->rect.top)};
    SendMessageA(handle, WM_MOVE, 0, ClientOriginParam(handle));
}

void UserMinimized(HWND handle) {
    Window *window = FindWindowRecord(handle);
    if (!window || window->minimized)
        return;
    SendMessageA(handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // A program that refuses the command keeps its window on screen.
    window = FindWindowRecord(handle);
    if (window && !window->minimized)
        host::RestoreHostWindow(handle);
}

void UserRestored(HWND handle) {
    Window *window = FindWindowRecord(handle);
    if (!window || !window->minimized)
        return;
    SendMessageA(handle, WM_SYSCOMMAND, SC_RESTORE, 0);
}

void FocusLost(HWND handle) {
    // An exclusive full-screen program loses its surfaces and is minimised
    // by the system when it loses the focus.
    bool fullScreen = InEmulatedMode(handle);
    if (fullScreen && g_display.windowDeactivated)
        g_display.windowDeactivated(handle);
    ActivateProgram(false);
    if (fullScreen)
        MinimizeWindowRecord(handle);
}

void DesktopMaybeChanged() {
    host::Desktop now = host::PrimaryDesktop();
    host::Desktop &known = g_activation.desktop;
    if (now.width == known.width && now.height == known.height && now.bpp == known.bpp)
        return;
    known = now;
    if (g_display.displayChanged)
        g_display.displayChanged();
    for (HWND handle : AllWindows())
        SendMessageA(handle, WM_DISPLAYCHANGE, static_cast<WPARAM>(now.bpp),
                     MAKELPARAM(now.width, now.height));
}

// SIGINT, SIGTERM or a session ending: the program is asked to close like
// with its close button.
void QuitRequested() {
    for (HWND handle : AllWindows())
        if (FindWindowRecord(handle)->visible) {
            PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
}

void Deliver(const host::Event &event) {
    // The menu bar hears the user first; while it is in use it takes the
    // keys and the mouse.
    if (MenuBarTakesEvent(event))
        return;
    switch (event.kind) {
    case host::EventKind::Close:
        PostMessageA(event.window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case host::EventKind::Resized:
        UserResized(event.window, event.x, event.y);
        break;
    case host::EventKind::Moved:
        UserMoved(event.window, event.x, event.y);
        break;
    case host::EventKind::Minimized:
        UserMinimized(event.window);
        break;
    case host::EventKind::Restored:
        UserRestored(event.window);
        break;
    case host::EventKind::Exposed:
        if (Window *window = FindWindowRecord(event.window)) {
            window->needsPaint = true;
            host::PresentWindow(event.window);
        }
        break;
    case host::EventKind::FocusGained:
        // An exclusive full-screen program gets its display mode back first,
        // so that its lost surfaces can be restored.
        if (g_display.windowActivated)
            g_display.windowActivated(event.window);
        ActivateProgram(true);
        break;
    case host::EventKind::FocusLost:
        FocusLost(event.window);
        break;
    case host::EventKind::KeyDown:
    case host::EventKind::KeyUp:
        PostKey(event);
        break;
    case host::EventKind::MouseMove:
    case host::EventKind::MouseDown:
    case host::EventKind::MouseUp:
        PostMouse(event);
        break;
    case host::EventKind::DesktopChanged:
        DesktopMaybeChanged();
        break;
    case host::EventKind::Quit:
        QuitRequested();
        break;
    }
}

} // namespace

void TakeDesktopAsKnown() {
    g_activation.desktop = host::PrimaryDesktop();
    g_activation.desktopKnown = true;
}

void PumpHostEvents() {
    if (!g_activation.desktopKnown)
        TakeDesktopAsKnown();
    host::Event event;
    while (host::PollEvent(&event))
        Deliver(event);
}

void SetDisplayNotifications(const DisplayNotifications &notifications) {
    g_display = notifications;
}

void WantPictures() {
    if (g_display.pictureWanted)
        g_display.pictureWanted();
}

void ActivateProgram(bool active) {
    if (g_activation.active == active)
        return;
    g_activation.active = active;
    for (HWND handle : AllWindows())
        SendMessageA(handle, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

void ResetActivation() {
    g_activation = ActivationState{};
    host::DiscardEvents();
}

} // namespace platform::win32
