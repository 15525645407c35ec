/*
 * Finds out how wide a frame the desktop's window manager draws and tells it which window
 * functions to offer. The first DecorationExtents call opens a connection of its own, has the
 * window manager answer for a probe window that is never shown, and keeps the result in g_extents;
 * later calls only divide that by the current scale. AnnounceWindowFunctions shares nothing with
 * this path: it writes a property on SDL's own window through SDL's connection.
 */
#include "platform/host/window_manager.h"
#include "platform/host/display_scale.h"
#include "platform/host/host.h"
#include "platform/host/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <thread>

namespace platform::host {
namespace {

// In desktop pixels, undivided. Empty means not asked yet; a failed or timed-out question is
// stored as zeros and is not repeated.
std::optional<FrameExtents> g_extents;

// How long a window manager may take to answer the request.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(500);

// Asked first because without a window manager nobody would answer, and the caller would wait out
// the whole of kAnswerTimeout.
bool HasWindowManager(Display *display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    // Xlib can hand back a buffer even when the type or count is not the expected one, so freeing
    // depends on the pointer and not on the result.
    if (data)
        XFree(data);
    return found;
}

// Leaves *extents untouched unless all four values are there, so the caller's zeros survive a
// missing answer.
bool ReadExtents(Display *display, Window window, Atom property, FrameExtents *extents) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // Xlib delivers format 32 items as longs, whatever a long's size, hence the cast below. Values
    // 1, 2, 30, 4 become left 1, top 30, right 2, bottom 4.
    bool read = XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type,
                                   &format, &count, &after, &data) == Success &&
                type == XA_CARDINAL && format == 32 && count == 4;
    if (read) {
        // _NET_FRAME_EXTENTS is left, right, top, bottom.
        const long *values = reinterpret_cast<const long *>(data);
        *extents = FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[2]),
                                static_cast<int>(values[1]), static_cast<int>(values[3])};
    }
    if (data)
        XFree(data);
    return read;
}

FrameExtents AskWindowManager() {
    Display *display = OpenOwnX11Connection();
    if (!display)
        return {};
    FrameExtents extents;
    if (HasWindowManager(display)) {
        Window root = DefaultRootWindow(display);
        Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        Window probe = XCreateSimpleWindow(display, root, 0, 0, 320, 240, 0, 0, 0);
        XSelectInput(display, probe, PropertyChangeMask);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = probe;
        request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        // The request goes to the root window with these masks because the window manager is the
        // client listening there for them.
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
        XFlush(display);
        auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
        // The property is read at least once and then about every 5 ms; at the deadline the
        // extents are still zero.
        while (!ReadExtents(display, probe, property, &extents) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        XDestroyWindow(display, probe);
    }
    XCloseDisplay(display);
    return extents;
}

// The Motif hints' record (five 32-bit values on the wire, longs in Xlib)
// and the bits used here.
struct MotifHints {
    long flags;
    long functions;
    long decorations;
    long inputMode;
    long status;
};
constexpr long kMotifHasFunctions = 1;
constexpr long kMotifHasDecorations = 2;
constexpr long kMotifResize = 2;
constexpr long kMotifMove = 4;
constexpr long kMotifMinimize = 8;
constexpr long kMotifMaximize = 16;
constexpr long kMotifClose = 32;
constexpr long kMotifAllDecorations = 1;

} // namespace

void AnnounceWindowFunctions(SDL_Window *window, const WindowFunctions &functions) {
    SDL_SysWMinfo info;
    // SDL fills in the record only if it finds its version there beforehand.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display *display = info.info.x11.display;
    // Without resize and maximize the functions are 4 + 32 + 8 = 44. Bit 1, which would turn the
    // list into exceptions from "all", stays clear.
    MotifHints hints{kMotifHasFunctions | kMotifHasDecorations,
                     kMotifMove | kMotifClose | (functions.resize ? kMotifResize : 0) |
                         (functions.minimize ? kMotifMinimize : 0) |
                         (functions.maximize ? kMotifMaximize : 0),
                     kMotifAllDecorations, 0, 0};
    Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // Format 32 makes Xlib read an array of longs, so the five fields must stay longs in this
    // order.
    XChangeProperty(display, info.info.x11.window, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&hints), 5);
    XFlush(display);
}

// In program pixels, rounded down: a window placed by its frame's corner then
// has its client area no further up or left than the program asked.
FrameExtents DecorationExtents() {
    // The first call can block for about half a second.
    if (!g_extents)
        g_extents = AskWindowManager();
    int scale = DisplayScale();
    return FrameExtents{g_extents->left / scale, g_extents->top / scale, g_extents->right / scale,
                        g_extents->bottom / scale};
}

// Called before the first DecorationExtents, this also keeps the window manager from being asked.
void SetDecorationExtentsForTesting(const FrameExtents &extents) {
    g_extents = extents;
}

} // namespace platform::host
