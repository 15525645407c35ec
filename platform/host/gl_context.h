// The process's one OpenGL context, for the hardware devices. It lives on a
// hidden window of its own (on the offscreen driver too) and is current on
// the thread that made it: every GL call comes from the program's thread.
#pragma once

struct SDL_Window;

namespace platform::host {

struct GlContextInfo {
    bool es = false; // OpenGL ES 3.0 rather than OpenGL 3.3 core
    int major = 0;
    int minor = 0;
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
// True once a context has been made (and not destroyed).
bool GlContextExists();
// What the rooms above keep of the context (GL objects) is released by this
// function, run with the context current just before the context ends.
void SetBeforeGlContextEnds(void (*release)());
// Destroys the context and its window (before video stops).
void DestroyGlContext();

} // namespace platform::host
