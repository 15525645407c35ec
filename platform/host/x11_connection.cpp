#include "platform/host/x11_connection.h"
#include "platform/host/host.h"

#include <SDL.h>

#include <cstring>

namespace platform::host {

Display *OpenOwnX11Connection() {
    if (!HasDisplay())
        return nullptr;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return nullptr;
    return XOpenDisplay(nullptr);
}

} // namespace platform::host
