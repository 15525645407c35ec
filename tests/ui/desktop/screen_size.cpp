// Gives the X server's screen a new size through RandR, as a user changing
// the desktop's resolution does, and holds it until killed: a mode made by
// a client goes with its connection, and the screen with it.
//   desktop_screen_size <width>x<height>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
    int width = 0, height = 0;
    if (argc != 2 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
        height <= 0) {
        std::fprintf(stderr, "usage: desktop_screen_size <width>x<height>\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    Window root = DefaultRootWindow(display);
    XRRScreenResources *resources = XRRGetScreenResources(display, root);
    if (!resources || resources->noutput < 1 || resources->ncrtc < 1)
        return 1;
    RROutput output = resources->outputs[0];
    std::string name = std::to_string(width) + "x" + std::to_string(height) + "_test";
    XRRModeInfo info{};
    info.width = static_cast<unsigned>(width);
    info.height = static_cast<unsigned>(height);
    info.hTotal = info.width;
    info.vTotal = info.height;
    info.dotClock = 60ul * info.hTotal * info.vTotal;
    info.name = name.data();
    info.nameLength = static_cast<unsigned>(name.size());
    RRMode mode = XRRCreateMode(display, root, &info);
    XRRAddOutputMode(display, output, mode);
    // The screen must hold the monitor at every step.
    bool grows = width > DisplayWidth(display, 0) || height > DisplayHeight(display, 0);
    int widthMm = DisplayWidthMM(display, 0), heightMm = DisplayHeightMM(display, 0);
    if (grows)
        XRRSetScreenSize(display, root, width, height, widthMm, heightMm);
    Status status = XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0,
                                     mode, RR_Rotate_0, &output, 1);
    if (!grows)
        XRRSetScreenSize(display, root, width, height, widthMm, heightMm);
    XSync(display, False);
    if (status != RRSetConfigSuccess)
        return 1;
    std::puts("changed");
    std::fflush(stdout);
    pause();
    return 0;
}
