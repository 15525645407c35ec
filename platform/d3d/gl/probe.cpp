// What the host's OpenGL is: the context, its strings, whether it renders on
// the processor, its largest texture and, where the driver says, its memory.
#include "platform/d3d/gl/renderer.h"

#include "platform/host/gl_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstring>

namespace platform::d3d::gl {
namespace {

std::string GlString(GLenum name) {
    const auto *text = reinterpret_cast<const char *>(glGetString(name));
    return text ? text : "";
}

bool SoftwareRenderer(const std::string &renderer) {
    for (const char *name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (renderer.find(name) != std::string::npos)
            return true;
    }
    return false;
}

// The memory the driver reports, in bytes; 0 where it reports none.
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

GlRenderer Probe() {
    GlRenderer probed;
    host::GlContextInfo info;
    const char *failure = nullptr;
    if (!host::MakeGlContextCurrent(&info, &failure)) {
        probed.failure = failure ? failure : "no OpenGL context";
        return probed;
    }
    probed.available = true;
    probed.es = info.es;
    probed.renderer = GlString(GL_RENDERER);
    probed.vendor = GlString(GL_VENDOR);
    probed.version = GlString(GL_VERSION);
    probed.software = SoftwareRenderer(probed.renderer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &probed.maxTextureSize);
    probed.videoMemoryBytes = VideoMemoryBytes();
    glGetError(); // a query the driver does not know leaves nothing behind
    return probed;
}

} // namespace

const GlRenderer &ProbeRenderer() {
    static const GlRenderer probed = Probe();
    return probed;
}

} // namespace platform::d3d::gl
