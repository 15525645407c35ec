#include "platform/host/gl_context.h"

#include "platform/host/gl_presentation.h"
#include "platform/host/video.h"
#include "platform/host/x11_connection.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace platform::host {
namespace {

struct GlContextState {
    bool tried = false;
    SDL_Window *window = nullptr;
    SDL_GLContext context = nullptr;
    GlContextInfo info;
    std::string failure;
};

GlContextState &State() {
    static GlContextState state;
    return state;
}

uint64_t g_videoMemoryForTesting = 0;

bool SoftwareRenderer(const char *renderer) {
    if (renderer == nullptr)
        return false;
    for (const char *name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(renderer, name) != nullptr)
            return true;
    }
    return false;
}

// The memory the current context's driver reports, in bytes; 0 where it
// reports none.
uint64_t VideoMemoryBytes() {
    GLint kilobytes[4] = {};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, kilobytes);
        return static_cast<uint64_t>(kilobytes[0]) * 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, kilobytes);
        return static_cast<uint64_t>(kilobytes[0]) * 1024;
    }
    // A context that is not EGL's (the offscreen driver's) is GLX's.
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT)
        return 0;
    if (glXGetCurrentContext() != nullptr) {
        Display *display = glXGetCurrentDisplay();
        unsigned int megabytes = 0;
        if (epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_query_renderer") &&
            glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes))
            return static_cast<uint64_t>(megabytes) * 1024 * 1024;
    }
    return 0;
}

// What the new context, current now, renders with.
void DescribeContext(GlContextInfo *info) {
    info->software = SoftwareRenderer(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    info->videoMemoryBytes = VideoMemoryBytes();
    glGetError(); // a query the driver does not know leaves nothing behind
}

// Outlives every context: set once, run before each one ends.
void (*g_beforeContextEnds)() = nullptr;

// A context of the asked kind on a hidden window of its own; false when the
// host cannot give one (the window is then gone).
bool TryContext(GlContextState &state, bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    state.window =
        SDL_CreateWindow("bobling GL", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (state.window != nullptr)
        state.context = SDL_GL_CreateContext(state.window);
    if (state.context != nullptr) {
        state.info.es = es;
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &state.info.major);
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &state.info.minor);
        DescribeContext(&state.info);
        return true;
    }
    state.failure = SDL_GetError();
    if (state.window != nullptr)
        SDL_DestroyWindow(state.window);
    state.window = nullptr;
    return false;
}

// Keeps stderr, which carries only the log, away from what GL libraries
// write while it lives: Mesa reports the drivers it cannot load there (on a
// remote or broken display), with no setting that silences every line.
class SilencedStderr {
public:
    SilencedStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~SilencedStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    SilencedStderr(const SilencedStderr &) = delete;
    SilencedStderr &operator=(const SilencedStderr &) = delete;

private:
    int saved_ = -1;
};

} // namespace

bool MakeGlContextCurrent(GlContextInfo *info, const char **failure) {
    GlContextState &state = State();
    if (!state.tried) {
        state.tried = true;
        if (!EnsureVideo())
            state.failure = VideoStartFailure();
        else {
            // A host without a usable OpenGL leaves the program without it,
            // quietly: an X server's refusal of the context does not end it.
            QuietX11Errors quiet;
            SilencedStderr silenced;
            if (!TryContext(state, false))
                TryContext(state, true);
        }
    }
    bool current = state.context != nullptr && SDL_GL_MakeCurrent(state.window, state.context) == 0;
    if (state.context != nullptr && !current)
        state.failure = SDL_GetError();
    if (info != nullptr)
        *info = state.info;
    if (failure != nullptr)
        *failure = current ? "" : state.failure.c_str();
    return current;
}

bool HostGlOffered(const char *setting, bool (*probe)(GlContextInfo *info)) {
    if (setting != nullptr && std::strcmp(setting, "0") == 0)
        return false;
    GlContextInfo info;
    return probe(&info) && (!info.software || std::strcmp(setting ? setting : "", "1") == 0);
}

bool HostGlOffered(GlContextInfo *info) {
    // The context is made once; later questions leave the current one alone.
    const bool offered =
        HostGlOffered(SDL_getenv("BOBLING_HARDWARE_DEVICES"), [](GlContextInfo *probed) {
            const GlContextState &state = State();
            const bool made = state.tried ? state.context != nullptr : MakeGlContextCurrent();
            *probed = State().info;
            return made;
        });
    if (offered && info != nullptr) {
        *info = State().info;
        if (g_videoMemoryForTesting != 0)
            info->videoMemoryBytes = g_videoMemoryForTesting;
    }
    return offered;
}

void SetGlVideoMemoryForTesting(uint64_t bytes) {
    g_videoMemoryForTesting = bytes;
}

bool MakeGlContextCurrentOn(SDL_Window *window, const char **failure) {
    GlContextState &state = State();
    if (state.context == nullptr && !MakeGlContextCurrent(nullptr, failure))
        return false;
    if (SDL_GL_MakeCurrent(window, state.context) != 0) {
        state.failure = SDL_GetError();
        *failure = state.failure.c_str();
        SDL_GL_MakeCurrent(state.window, state.context);
        return false;
    }
    return true;
}

void LeaveGlWindow(SDL_Window *window) {
    GlContextState &state = State();
    if (state.context != nullptr && SDL_GL_GetCurrentWindow() == window)
        SDL_GL_MakeCurrent(state.window, state.context);
}

bool GlContextExists() {
    return State().context != nullptr;
}

void SetBeforeGlContextEnds(void (*release)()) {
    g_beforeContextEnds = release;
}

void DestroyGlContext() {
    GlContextState &state = State();
    if (state.context != nullptr) {
        if (g_beforeContextEnds && SDL_GL_MakeCurrent(state.window, state.context) == 0)
            g_beforeContextEnds();
        ForgetGlPresentationObjects();
        SDL_GL_DeleteContext(state.context);
    }
    if (state.window != nullptr)
        SDL_DestroyWindow(state.window);
    state = GlContextState{};
}

} // namespace platform::host
