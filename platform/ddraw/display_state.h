// What a DirectDraw object and every surface it made share: the driver, the
// cooperative level and display mode, and whether its surfaces are lost.
// Surfaces keep it alive, so that they stay sound when the object goes first.
#pragma once

#include <ddraw.h>

#include <memory>
#include <vector>

namespace platform::ddraw {

class Surface;

struct DisplayState {
    int driver = 0;
    bool cooperativeLevelSet = false;
    HWND window = nullptr;  // the cooperative window
    bool exclusive = false; // DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN
    bool active = true;     // false while an exclusive object has lost the focus
    LONG savedStyle = 0;    // the window's style before full screen
    bool modeSet = false;   // an emulated display mode is in force
    DWORD modeWidth = 0, modeHeight = 0, modeBpp = 0;
    unsigned desktopGeneration = 0; // desktop changes seen when the object was made
    Surface *primary = nullptr;
    std::vector<Surface *> surfaces; // every live surface of the object
};

// Every DirectDraw state whose object is alive or that still has surfaces.
std::vector<std::shared_ptr<DisplayState>> LiveStates();
void RegisterState(const std::shared_ptr<DisplayState> &state);

// Desktop display-mode changes so far; an object in a window made before the
// latest one has the wrong mode.
unsigned DesktopGeneration();
void AdvanceDesktopGeneration();

// True when the object's surfaces can be given memory again.
HRESULT ModeAvailable(const DisplayState &state);

} // namespace platform::ddraw
