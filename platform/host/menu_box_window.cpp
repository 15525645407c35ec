#include "platform/host/menu_box_window.h"

#include <SDL_syswm.h>

namespace platform::host {

bool MenuBoxWindow::Show(SDL_Window *owner, const MenuOverlay &box, int scale) {
    if (box.width <= 0 || box.height <= 0 ||
        box.pixels.size() < static_cast<size_t>(box.width) * box.height)
        return false;
    const int x = box.x * scale, y = box.y * scale;
    const int boxWidth = box.width * scale, boxHeight = box.height * scale;
    int ownerX = 0, ownerY = 0;
    SDL_GetWindowPosition(owner, &ownerX, &ownerY);
    int width = 0, height = 0;
    if (window_)
        SDL_GetWindowSize(window_.get(), &width, &height);
    if (window_ && (owner != owner_ || width != boxWidth || height != boxHeight))
        Hide();
    owner_ = owner;
    if (!window_) {
        // A pop-up menu window is left alone by the window manager: no frame,
        // no focus, placed exactly where it is asked to be.
        window_.reset(SDL_CreateWindow("", ownerX + x, ownerY + y, boxWidth, boxHeight,
                                       SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS |
                                           SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR));
        if (!window_)
            return false;
    } else if (x_ != x || y_ != y) {
        SDL_SetWindowPosition(window_.get(), ownerX + x, ownerY + y);
    }
    x_ = x;
    y_ = y;
    // The box is drawn once, by the menu bar; here it is only shown.
    WindowLayers layers;
    layers.client =
        ClientPixels{const_cast<uint32_t *>(box.pixels.data()), box.width, box.height, box.width};
    layers.scale = scale;
    SDL_Surface *surface = SDL_GetWindowSurface(window_.get());
    if (!surface || !compositor_.ComposeInto(layers, surface))
        return false;
    SDL_UpdateWindowSurface(window_.get());
    return true;
}

// A pop-up that goes away with the focus would leave it nowhere.
void MenuBoxWindow::Hide() {
    GiveFocusBack();
    window_.reset();
}

bool MenuBoxWindow::GiveFocusBack() {
    SDL_SysWMinfo box, main;
    SDL_VERSION(&box.version);
    SDL_VERSION(&main.version);
    if (!window_ || !owner_ || !SDL_GetWindowWMInfo(window_.get(), &box) ||
        !SDL_GetWindowWMInfo(owner_, &main) || box.subsystem != SDL_SYSWM_X11 ||
        main.subsystem != SDL_SYSWM_X11)
        return false;
    Display *display = main.info.x11.display;
    ::Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    if (focus != box.info.x11.window)
        return false;
    XSetInputFocus(display, main.info.x11.window, RevertToParent, CurrentTime);
    XFlush(display);
    return true;
}

bool MenuBoxWindow::OwnerPoint(uint32_t sdlId, int *x, int *y) const {
    if (!window_ || SDL_GetWindowID(window_.get()) != sdlId)
        return false;
    *x += x_;
    *y += y_;
    return true;
}

} // namespace platform::host
