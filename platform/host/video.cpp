// The host's video core: SDL start-up (a real display when there is one,
// SDL's offscreen driver otherwise), monitors, the desktop and the vertical
// blank.
#include "platform/host/desktop_watch.h"
#include "platform/host/display_scale.h"
#include "platform/host/host.h"
#include "platform/host/video.h"

#include "platform/host/gl_context.h"
#include "platform/host/window.h"
#include "platform/host/x11_connection.h"
#include "platform/machine/machine_profile.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform::host {
namespace {

// SDL's own log lines are third-party chatter: the debugger output on stderr
// carries only the program's lines.
void DiscardSdlLog(void *, int, SDL_LogPriority, const char *) {}

bool StartVideo() {
    SDL_LogSetOutputFunction(&DiscardSdlLog, nullptr);
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Windows show their pictures through the video driver's own framebuffer
    // (shared memory on X11, plain memory offscreen); SDL would otherwise put
    // a GL renderer under the window surface, which is a software rasteriser
    // offscreen and on Xvfb. Drivers without a framebuffer of their own still
    // get SDL's renderer-backed surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A display that is named but cannot be reached is an error: the
    // offscreen driver is only for a machine without one.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    if (VideoOnX11()) {
        EndOnX11ConnectionLoss();
        SurviveX11Errors();
    }
    // Characters come from the keys (TranslateMessage), not from an input
    // method.
    SDL_StopTextInput();
    return true;
}

bool Named(const char *variable) {
    const char *value = SDL_getenv(variable);
    return value && *value;
}

// The driver for the display the environment names, so that SDL does not go
// on to try others (whose libraries write to stderr when they find nothing);
// the offscreen driver when none is named. SDL_VIDEODRIVER still wins.
void ChooseVideoDriver() {
    if (Named("SDL_VIDEODRIVER"))
        return;
    if (Named("DISPLAY"))
        SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
    else if (Named("WAYLAND_DISPLAY"))
        SDL_setenv("SDL_VIDEODRIVER", "wayland", 1);
    else
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

} // namespace

void UseOffscreenVideo() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// vblank_mode=0 turns the waits for the display's refresh off. The variable is
// taken out of the environment before the video starts, so that the display's
// own GL driver does not announce it on stderr, which carries only the log.
static bool VerticalBlankDisabled() {
    static const bool disabled = [] {
        const char *value = std::getenv("vblank_mode");
        bool off = value && strcmp(value, "0") == 0;
        unsetenv("vblank_mode");
        return off;
    }();
    return disabled;
}

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    VerticalBlankDisabled();
    ChooseVideoDriver();
    return StartVideo();
}

std::string VideoStartFailure() {
    const char *display = SDL_getenv("DISPLAY");
    return std::string("cannot open the display ") + (display ? display : "") + ": " +
           SDL_GetError();
}

void ShowHostCursor(bool shown) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void ShutDownVideo() {
    DestroyGlContext();
    DestroyAllHostWindows();
    SDL_Quit();
}

bool HasDisplay() {
    if (!EnsureVideo())
        return false;
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0;
}

std::vector<Monitor> Monitors() {
    std::vector<Monitor> monitors;
    if (EnsureVideo()) {
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(i, &bounds) != 0)
                continue;
            Monitor monitor;
            const char *name = SDL_GetDisplayName(i);
            monitor.name = name ? name : "display";
            monitor.x = bounds.x;
            monitor.y = bounds.y;
            monitor.width = bounds.w;
            monitor.height = bounds.h;
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(i, &mode) == 0 && mode.refresh_rate > 0)
                monitor.refreshHz = mode.refresh_rate;
            monitors.push_back(monitor);
        }
        // SDL keeps the primary monitor's size from its start on X11; the X
        // server's own answer follows the desktop's mode changes.
        if (!monitors.empty()) {
            Monitor &primary = monitors.front();
            CurrentPrimaryMonitor(&primary.x, &primary.y, &primary.width, &primary.height);
        }
        // The program sees the desktop in its own pixels.
        const int scale = DisplayScale();
        for (Monitor &monitor : monitors) {
            monitor.x /= scale;
            monitor.y /= scale;
            monitor.width /= scale;
            monitor.height /= scale;
        }
    }
    if (monitors.empty())
        monitors.push_back(Monitor{"display", 0, 0, 1024, 768, 60});
    const MachineProfile &profile = CurrentProfile();
    if (profile.desktopWidth > 0 && profile.desktopHeight > 0) {
        monitors[0].width = profile.desktopWidth;
        monitors[0].height = profile.desktopHeight;
    }
    return monitors;
}

Desktop PrimaryDesktop() {
    Monitor primary = Monitors().front();
    Desktop desktop{primary.width, primary.height, 32};
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        int bits = SDL_BITSPERPIXEL(mode.format);
        // 24-bit colour is stored in 32-bit pixels, and Windows reports it so.
        desktop.bpp = bits == 24 || bits == 0 ? 32 : bits;
    }
    if (CurrentProfile().desktopBpp > 0)
        desktop.bpp = CurrentProfile().desktopBpp;
    return desktop;
}

bool FlipsWaitForRefresh() {
    return !VerticalBlankDisabled() && HasDisplay();
}

void WaitForVerticalBlank() {
    if (!FlipsWaitForRefresh())
        return;
    // The next refresh of the primary monitor, on a steady phase.
    using namespace std::chrono;
    auto period = nanoseconds(1000000000ll / Monitors().front().refreshHz);
    auto now = steady_clock::now().time_since_epoch();
    auto next = (now / period + 1) * period;
    std::this_thread::sleep_for(next - now);
}

} // namespace platform::host
