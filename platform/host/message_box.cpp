#include "platform/host/message_box.h"
#include "platform/host/events.h"
#include "platform/host/video.h"
#include "platform/host/window.h"

#include <SDL.h>

namespace platform::host {

bool ShowMessageBox(HWND owner, const std::string &caption, const std::string &text, BoxIcon icon,
                    const std::vector<BoxButton> &buttons, int *answer) {
    if (!EnsureVideo() || buttons.empty())
        return false;
    std::vector<SDL_MessageBoxButtonData> data;
    for (const BoxButton &button : buttons) {
        Uint32 flags = (button.isDefault ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0) |
                       (button.isEscape ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0);
        data.push_back(SDL_MessageBoxButtonData{flags, button.id, button.label.c_str()});
    }
    Uint32 flags = icon == BoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                   : icon == BoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                              : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxData box{};
    box.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = SDL_GetWindowFromID(SdlIdOfWindow(owner));
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return false;
    // The box was the owner's: the focus it took was never the program's
    // loss, and closing it gives the owner the focus back. A window manager
    // is asked to activate the owner; without one nobody else would give it
    // the keyboard again.
    if (box.window) {
        DiscardFocusEvents(owner);
        SDL_RaiseWindow(box.window);
        SDL_SetWindowInputFocus(box.window);
    }
    // Closing the box without a button answers like Escape.
    if (chosen < 0)
        for (const BoxButton &button : buttons)
            if (button.isEscape)
                chosen = button.id;
    *answer = chosen < 0 ? buttons.front().id : chosen;
    return true;
}

} // namespace platform::host
