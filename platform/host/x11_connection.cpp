#include "platform/host/x11_connection.h"
#include "platform/host/host.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform::host {
namespace {

// The process that reports a lost connection: a child forked for a message
// box ends silently, and the program says it once.
pid_t g_reportingProcess = 0;

void WriteToStderr(const char *text) {
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Xlib may be anywhere inside itself when it calls this: only plain writes
// and _exit.
int EndProgram(Display *display) {
    if (getpid() == g_reportingProcess) {
        WriteToStderr("bobling: lost the connection to the display ");
        WriteToStderr(display ? DisplayString(display) : "");
        WriteToStderr("\n");
    }
    _exit(1);
}

int g_quietScopes = 0;
bool g_refusalReported = false;

int GoOnAfterRefusal(Display *display, XErrorEvent *error) {
    if (g_quietScopes > 0 || g_refusalReported)
        return 0;
    g_refusalReported = true;
    char name[128] = "";
    XGetErrorText(display, error->error_code, name, sizeof name);
    std::fprintf(stderr, "bobling: the X server refused a request (%s, request %d.%d); going on\n",
                 name, error->request_code, error->minor_code);
    return 0;
}

} // namespace

bool VideoOnX11() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

Display *OpenOwnX11Connection() {
    if (!HasDisplay() || !VideoOnX11())
        return nullptr;
    EndOnX11ConnectionLoss();
    return XOpenDisplay(nullptr);
}

void SurviveX11Errors() {
    XSetErrorHandler(&GoOnAfterRefusal);
}

QuietX11Errors::QuietX11Errors() {
    ++g_quietScopes;
}

QuietX11Errors::~QuietX11Errors() {
    --g_quietScopes;
}

void EndOnX11ConnectionLoss() {
    g_reportingProcess = getpid();
    XSetIOErrorHandler(&EndProgram);
}

} // namespace platform::host
