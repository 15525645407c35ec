/*
 * Listens for RandR screen changes on a private X connection and keeps the primary monitor's
 * rectangle as last read. Both public functions go through WatchedDisplay, which opens the
 * connection on demand and leaves it in g_watch for later calls. DesktopConfigurationChanged
 * drains the waiting events and refreshes the rectangle; CurrentPrimaryMonitor just copies it out,
 * so its answer is as fresh as the last drain.
 */
#include "platform/host/desktop_watch.h"
#include "platform/host/video.h"
#include "platform/host/x11_connection.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>


namespace platform::host {
namespace {

struct PrimaryRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// While video is not up on X11, tried stays false and a later call asks again; after a failed open
// it is true with display null, and the open is not repeated.
struct Watch {
    bool tried = false;
    Display *display = nullptr;
    int eventBase = 0;
    bool known = false;
    PrimaryRect primary;
};
Watch g_watch;

// The primary output's CRTC, else the first lit one.
bool ReadPrimary(Display *display, PrimaryRect *rect) {
    Window root = DefaultRootWindow(display);
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources)
        return false;
    RROutput primary = XRRGetOutputPrimary(display, root);
    bool found = false;
    // Pass 0 considers the primary output alone; pass 1 takes any output with a CRTC of nonzero
    // size, for when no primary is set or it is dark.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (int i = 0; i < resources->noutput && !found; ++i) {
            if (pass == 0 && resources->outputs[i] != primary)
                continue;
            XRROutputInfo *output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
            if (output && output->crtc != None) {
                if (XRRCrtcInfo *crtc = XRRGetCrtcInfo(display, resources, output->crtc)) {
                    if (crtc->width > 0 && crtc->height > 0) {
                        *rect = PrimaryRect{crtc->x, crtc->y, static_cast<int>(crtc->width),
                                            static_cast<int>(crtc->height)};
                        found = true;
                    }
                    XRRFreeCrtcInfo(crtc);
                }
            }
            if (output)
                XRRFreeOutputInfo(output);
        }
    }
    XRRFreeScreenResources(resources);
    return found;
}

// Opens the connection once, on X11 only.
Display *WatchedDisplay() {
    if (g_watch.tried)
        return g_watch.display;
    if (!EnsureVideo() || !VideoOnX11())
        return nullptr;
    g_watch.tried = true;
    Display *display = XOpenDisplay(nullptr);
    int errorBase = 0;
    if (!display)
        return nullptr;
    if (!XRRQueryExtension(display, &g_watch.eventBase, &errorBase)) {
        XCloseDisplay(display);
        return nullptr;
    }
    // Selecting before the first read means a change between the two still arrives as an event.
    XRRSelectInput(display, DefaultRootWindow(display), RRScreenChangeNotifyMask);
    g_watch.display = display;
    g_watch.known = ReadPrimary(display, &g_watch.primary);
    return display;
}

} // namespace

bool DesktopConfigurationChanged() {
    Display *display = WatchedDisplay();
    if (!display)
        return false;
    bool changed = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // The server assigns RandR's event numbers at run time, hence the base.
        if (event.type == g_watch.eventBase + RRScreenChangeNotify) {
            XRRUpdateConfiguration(&event);
            changed = true;
        }
    }
    if (changed)
        g_watch.known = ReadPrimary(display, &g_watch.primary);
    return changed;
}

bool CurrentPrimaryMonitor(int *x, int *y, int *width, int *height) {
    if (!WatchedDisplay() || !g_watch.known)
        return false;
    *x = g_watch.primary.x;
    *y = g_watch.primary.y;
    *width = g_watch.primary.width;
    *height = g_watch.primary.height;
    return true;
}

} // namespace platform::host
