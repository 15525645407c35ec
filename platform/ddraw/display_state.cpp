#include "platform/ddraw/display_state.h"

#include <algorithm>

namespace platform::ddraw {
namespace {

std::vector<std::weak_ptr<DisplayState>> &States() {
    static std::vector<std::weak_ptr<DisplayState>> states;
    return states;
}

unsigned g_desktopGeneration = 0;

} // namespace

std::vector<std::shared_ptr<DisplayState>> LiveStates() {
    auto &states = States();
    states.erase(std::remove_if(states.begin(), states.end(),
                                [](const std::weak_ptr<DisplayState> &s) { return s.expired(); }),
                 states.end());
    std::vector<std::shared_ptr<DisplayState>> live;
    for (const auto &state : states)
        live.push_back(state.lock());
    return live;
}

void RegisterState(const std::shared_ptr<DisplayState> &state) {
    LiveStates(); // drops the expired ones
    States().push_back(state);
}

unsigned DesktopGeneration() {
    return g_desktopGeneration;
}
void AdvanceDesktopGeneration() {
    ++g_desktopGeneration;
}

HRESULT ModeAvailable(const DisplayState &state) {
    if (state.exclusive)
        return state.active ? DD_OK : DDERR_WRONGMODE;
    // A window shares the desktop: after a desktop change the object's
    // primary no longer matches it, and only a new object does.
    return state.desktopGeneration == g_desktopGeneration ? DD_OK : DDERR_WRONGMODE;
}

} // namespace platform::ddraw
