// A connection of the host's own to the X server, for what SDL does not
// say (window manager frames, desktop resources, RandR changes).
#pragma once

#include <X11/Xlib.h>

namespace platform::host {

// True when SDL's video runs on its x11 driver.
bool VideoOnX11();

// A new connection to the display SDL's x11 driver uses (the caller closes
// it), or null on any other driver or when it cannot be opened.
Display *OpenOwnX11Connection();

// From now on a lost connection to the X server (the server ended or went
// out of reach), on SDL's connection or the host's own, ends the program at
// once with a line on stderr and exit code 1: nothing can be shown or shut
// down cleanly any more, as a Windows program ends with its session. Xlib's
// own answer would run the program's exit handlers, which may wait for
// threads forever (in a message box's child process, for threads it does
// not have).
void EndOnX11ConnectionLoss();

// From now on a request the X server refuses does not end the program, as
// Xlib's own handler would: the first such error writes one line on stderr
// and the program goes on (a window system's refusal ends no Windows
// program). SDL's own handlers still take the errors they expect.
void SurviveX11Errors();

// While one lives, refused requests write nothing: the code in its scope
// hears of the failure otherwise (making an OpenGL context on a server that
// refuses one leaves the program without OpenGL).
class QuietX11Errors {
public:
    QuietX11Errors();
    ~QuietX11Errors();
    QuietX11Errors(const QuietX11Errors &) = delete;
    QuietX11Errors &operator=(const QuietX11Errors &) = delete;
};

} // namespace platform::host
