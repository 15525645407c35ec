// The process's one OpenGL context, for the hardware devices. It lives on a
// hidden window of its own (on the offscreen driver too) and is current on
// the thread that made it: every GL call comes from the program's thread.
#pragma once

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
// True once a context has been made (and not destroyed).
bool GlContextExists();
// Destroys the context and its window (before video stops).
void DestroyGlContext();

} // namespace platform::host
