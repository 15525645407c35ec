/*
 * Works out one whole magnification factor and keeps it in g_scale for later calls. The
 * environment setting is tried first, and the X resource text is fetched only when that gives 0.
 * Both parsers work on plain text and need no display.
 */
#include "platform/host/display_scale.h"
#include "platform/host/host.h"
#include "platform/host/x11_connection.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace platform::host {
namespace {

constexpr double kStandardDpi = 96.0;

int g_scale = 0; // 0: not decided yet

// The resource database the desktop set on the root window (xrdb), read
// through a connection of our own: SDL does not read it.
std::string DesktopResources() {
    Display *display = OpenOwnX11Connection();
    if (!display)
        return {};
    const char *resources = XResourceManagerString(display);
    std::string text = resources ? resources : "";
    XCloseDisplay(display);
    return text;
}

int DecideScale() {
    if (int setting = ScaleOfSetting(std::getenv("BOBLING_SCALE")))
        return setting;
    return ScaleOfResources(DesktopResources());
}

} // namespace

int ScaleOfResources(const std::string &resources) {
    std::istringstream lines(resources);
    std::string line;
    while (std::getline(lines, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        // A blank name becomes empty here, and the next erase then starts at npos + 1, which is 0,
        // so it is harmless.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name != "Xft.dpi")
            continue;
        const char *value = line.c_str() + colon + 1;
        char *end = nullptr;
        double dpi = std::strtod(value, &end);
        // The first Xft.dpi line decides: an unusable value ends the search with 1.
        if (end == value || !std::isfinite(dpi) || dpi <= 0)
            return 1;
        // 144 dpi gives 1.5 + 0.5 = 2; 120 dpi gives 1.75, floored to 1. Clamping before the cast
        // keeps a huge value within int.
        double factor = std::floor(dpi / kStandardDpi + 0.5);
        return static_cast<int>(std::clamp(factor, 1.0, static_cast<double>(kMaxDisplayScale)));
    }
    return 1;
}

int ScaleOfSetting(const char *value) {
    if (!value || *value == '\0')
        return 0;
    char *end = nullptr;
    long factor = std::strtol(value, &end, 10);
    // The number must fill the whole text: "2x" stops at the x and gives 0, as does 9, above the
    // limit.
    if (*end != '\0' || factor < 1 || factor > kMaxDisplayScale)
        return 0;
    return static_cast<int>(factor);
}

int DisplayScale() {
    if (g_scale == 0)
        g_scale = DecideScale();
    return g_scale;
}

void SetDisplayScaleForTesting(int scale) {
    g_scale = scale;
}

} // namespace platform::host
