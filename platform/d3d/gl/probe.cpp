// What the host's OpenGL is: the context, its strings, whether it renders on
// the processor and its largest texture.
#include "platform/d3d/gl/renderer.h"

#include "platform/host/gl_context.h"

#include <epoxy/gl.h>

namespace platform::d3d::gl {
namespace {

std::string GlString(GLenum name) {
    const auto *text = reinterpret_cast<const char *>(glGetString(name));
    return text ? text : "";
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
    probed.software = info.software;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &probed.maxTextureSize);
    return probed;
}

} // namespace

const GlRenderer &ProbeRenderer() {
    static const GlRenderer probed = Probe();
    return probed;
}

} // namespace platform::d3d::gl
