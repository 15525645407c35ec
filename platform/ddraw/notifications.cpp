/*
 * Turns focus and desktop changes into state changes on the live DirectDraw objects. Losing the
 * focus or a desktop change marks surfaces lost; regaining the focus only makes restoring possible
 * again, and the program must still restore them.
 */
#include "platform/ddraw/notifications.h"

#include "platform/ddraw/display_state.h"
#include "platform/ddraw/surface.h"
#include "platform/host/host.h"

namespace platform::ddraw {
namespace {

void LoseSurfaces(DisplayState &state) {
    for (Surface *surface : state.surfaces)
        surface->MakeLost();
}

} // namespace

void OnWindowDeactivated(HWND window) {
    for (const auto &state : LiveStates()) {
        // The active test makes a repeated deactivation harmless: surfaces are lost once per loss
        // of focus.
        if (state->exclusive && state->window == window && state->active) {
            state->active = false;
            LoseSurfaces(*state);
        }
    }
}

void OnWindowActivated(HWND window) {
    for (const auto &state : LiveStates()) {
        if (state->exclusive && state->window == window && !state->active) {
            state->active = true;
            if (state->modeSet)
                host::SetEmulatedMode(window, static_cast<int>(state->modeWidth),
                                      static_cast<int>(state->modeHeight));
        }
    }
}

void OnDisplayChanged() {
    // Windowed objects made earlier now fail ModeAvailable, while an active exclusive one still
    // passes.
    AdvanceDesktopGeneration();
    for (const auto &state : LiveStates())
        LoseSurfaces(*state);
}

} // namespace platform::ddraw
