// The open dropdown box of a window's menu bar in a borderless pop-up window
// of its own, so that it reaches beyond the window's edges as desktop menus
// do. The pop-up never takes the keyboard focus: the keys stay with the
// window whose menu bar is in use, and the mouse over the pop-up is reported
// in that window's coordinates.
#pragma once

#include "platform/host/composition.h"
#include "platform/host/window.h"

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace platform::host {

class MenuBoxWindow {
public:
    // Shows the box's pixels with its top-left corner at box.x, box.y of the
    // owner's menu coordinates, each pixel `scale` desktop pixels wide and
    // high, as the owner's are; false when no pop-up could be made.
    bool Show(SDL_Window *owner, const MenuOverlay &box, int scale);
    void Hide();
    // Without a window manager, showing a window gives it the keyboard focus:
    // when the pop-up has it, it goes back to the owner (true).
    bool GiveFocusBack();
    // A point of the pop-up's own in its owner's coordinates; false when the
    // SDL window id is not the shown pop-up's.
    bool OwnerPoint(uint32_t sdlId, int *x, int *y) const;

private:
    struct SdlWindowDeleter {
        void operator()(SDL_Window *window) const { SDL_DestroyWindow(window); }
    };
    std::unique_ptr<SDL_Window, SdlWindowDeleter> window_;
    SDL_Window *owner_ = nullptr;
    int x_ = 0; // the box's corner in the owner's SDL window
    int y_ = 0;
    Compositor compositor_;
};

} // namespace platform::host
