/*
 * Talks to the X server directly through the window's Xlib handles; on any other SDL backend the
 * query reports false and the move does nothing.
 */
#include "platform/host/pointer.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform::host {
namespace {

bool X11Of(SDL_Window *window, SDL_SysWMinfo *info) {
    // SDL checks the version the caller was built with, so it must be filled in before the call.
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

} // namespace

bool PointerInWindow(SDL_Window *window, int *x, int *y) {
    SDL_SysWMinfo info;
    if (!X11Of(window, &info))
        return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int buttons = 0;
    // False also when the pointer is on another X screen than the window.
    return XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY,
                         x, y, &buttons) == True;
}

void MovePointerInWindow(SDL_Window *window, int x, int y) {
    SDL_SysWMinfo info;
    if (!X11Of(window, &info))
        return;
    XWarpPointer(info.info.x11.display, None, info.info.x11.window, 0, 0, 0, 0, x, y);
    // Xlib buffers requests; flushing sends the move now.
    XFlush(info.info.x11.display);
}

} // namespace platform::host
