// The process's one OpenGL context, for the hardware devices. It lives on a
// hidden window of its own (on the offscreen driver too) and is current on
// the thread that made it: every GL call comes from the program's thread.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform::host {

struct GlContextInfo {
    bool es = false; // OpenGL ES 3.0 rather than OpenGL 3.3 core
    int major = 0;
    int minor = 0;
    bool software = false;         // llvmpipe, softpipe and other processor renderers
    uint64_t videoMemoryBytes = 0; // what the driver reports; 0 where it says nothing
};

// Makes the context on first use (OpenGL 3.3 core, else OpenGL ES 3.0) and
// makes it current; false, with the reason in `failure`, when the host has
// neither. Later calls make the same context current again.
bool MakeGlContextCurrent(GlContextInfo *info = nullptr, const char **failure = nullptr);
// Makes the context current on a window made with SDL_WINDOW_OPENGL (its
// pixel format is the context's own), to draw and swap its picture; false,
// with the reason, when there is no context or it cannot be current there.
bool MakeGlContextCurrentOn(SDL_Window *window, const char **failure);
// A window is going away: if the context is current on it, it is made
// current on its own hidden window again, so that it stays usable.
void LeaveGlWindow(SDL_Window *window);
// Whether the host's OpenGL draws for the program (the hardware devices and
// the windows that show their pictures), by the setting of
// BOBLING_HARDWARE_DEVICES (null when unset): "0" never, and OpenGL is not
// even asked; "1" wherever the host has OpenGL, llvmpipe included; otherwise
// only where its renderer is a GPU's. `probe` tells what the host has.
bool HostGlOffered(const char *setting, bool (*probe)(GlContextInfo *info));
// The same for this process's setting and the host's context (made on the
// first question, before which nothing of GL is loaded); `info` gets what
// the context is when it is offered.
bool HostGlOffered(GlContextInfo *info = nullptr);
// Tests: the video memory the driver is taken to report (0: its own report).
void SetGlVideoMemoryForTesting(uint64_t bytes);
// True once a context has been made (and not destroyed).
bool GlContextExists();
// What the rooms above keep of the context (GL objects) is released by this
// function, run with the context current just before the context ends.
void SetBeforeGlContextEnds(void (*release)());
// Destroys the context and its window (before video stops).
void DestroyGlContext();

} // namespace platform::host
