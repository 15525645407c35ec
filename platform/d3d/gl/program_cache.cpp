/*
 * Builds fixed-function GL programs on demand and keeps them in one process-wide map, failures
 * included. ProgramFor looks up the key and dialect, and on a miss has the sources generated,
 * compiled and linked, then lets Locate record the uniform locations. A GL context must be current
 * for building, for the first query of the dialect or of framebuffer fetch, and for
 * ReleasePrograms.
 */
#include "platform/d3d/gl/program_cache.h"

#include "platform/d3d/gl/gl_log.h"
#include "platform/host/gl_program.h"

#include <map>
#include <utility>

namespace platform::d3d::gl {
namespace {

// Map nodes do not move when others are added, so a pointer from ProgramFor stays good until
// ReleasePrograms clears the map.
struct ProgramCache {
    std::map<std::pair<ShaderKey, GlslDialect>, FixedFunctionProgram> programs;
};

ProgramCache &Cache() {
    static ProgramCache cache;
    return cache;
}

// What a failed step is called in the log.
const char *FailedStep(host::GlProgramBuild::Step step) {
    switch (step) {
    case host::GlProgramBuild::Step::VertexShader:
        return "vertex shader did not compile";
    case host::GlProgramBuild::Step::FragmentShader:
        return "fragment shader did not compile";
    default:
        return "shaders did not link";
    }
}

// A uniform the program does not use gets location -1, which GL's uniform calls ignore, so
// UploadUniforms can set them all without checking.
FixedFunctionProgram Locate(GLuint program) {
    FixedFunctionProgram located;
    located.program = program;
    located.targetSize = glGetUniformLocation(program, "u_targetSize");
    located.textureFactor = glGetUniformLocation(program, "u_textureFactor");
    located.texelFloor[0] = glGetUniformLocation(program, "u_texelFloor0");
    located.texelFloor[1] = glGetUniformLocation(program, "u_texelFloor1");
    located.addressing[0] = glGetUniformLocation(program, "u_addressing0");
    located.addressing[1] = glGetUniformLocation(program, "u_addressing1");
    located.footprintSize = glGetUniformLocation(program, "u_footprintSize");
    located.alphaReference = glGetUniformLocation(program, "u_alphaReference");
    located.ditherSteps = glGetUniformLocation(program, "u_ditherSteps");
    located.steps = glGetUniformLocation(program, "u_steps");
    located.levels = glGetUniformLocation(program, "u_levels");
    located.destinationLevels = glGetUniformLocation(program, "u_destinationLevels");
    located.widen = glGetUniformLocation(program, "u_widen");
    located.blendModes = glGetUniformLocation(program, "u_blendModes");
    // Stage i samples texture unit i.
    glUseProgram(program);
    // Sampler units are stored in the program itself, so setting them once here is enough; the
    // program must be in use for it and stays in use afterwards.
    glUniform1i(glGetUniformLocation(program, "u_texture0"), 0);
    glUniform1i(glGetUniformLocation(program, "u_texture1"), 1);
    glUniform1i(glGetUniformLocation(program, "u_destination"),
                static_cast<GLint>(kDestinationUnit));
    return located;
}

} // namespace

GlslDialect ContextDialect() {
    // Asked once: the host makes the same kind of context every time, and
    // asking goes through the window system on every call.
    static const GlslDialect dialect =
        epoxy_is_desktop_gl() ? GlslDialect::Core330 : GlslDialect::Es300;
    return dialect;
}

namespace {
bool g_forgoFramebufferFetch = false;
} // namespace

bool ContextFetchesFramebuffer() {
    // Asked once, as the dialect.
    static const bool fetches = epoxy_has_gl_extension("GL_EXT_shader_framebuffer_fetch");
    // The test switch is applied outside the remembered answer, so turning it on or off takes
    // effect at the next call.
    return fetches && !g_forgoFramebufferFetch;
}

void ForgoFramebufferFetchForTesting(bool forgo) {
    g_forgoFramebufferFetch = forgo;
}

GLuint BuildProgram(const std::string &vertexSource, const std::string &fragmentSource) {
    const host::GlProgramBuild build = host::BuildGlProgram(vertexSource, fragmentSource);
    if (build.program == 0)
        LogGl("the fixed-function %s: %s", FailedStep(build.failed),
              build.log.empty() ? "GL gave no reason" : build.log.c_str());
    return build.program;
}

FixedFunctionProgram *ProgramFor(const ShaderKey &key, GlslDialect dialect) {
    auto &programs = Cache().programs;
    const auto found = programs.find({key, dialect});
    if (found != programs.end())
        return found->second.program != 0 ? &found->second : nullptr;
    const GLuint program =
        BuildProgram(VertexShaderSource(dialect), FragmentShaderSource(key, dialect));
    // A failure is remembered as program 0, so that it is logged only once.
    FixedFunctionProgram &entry = programs[{key, dialect}];
    // On failure the entry just inserted keeps program 0, and later lookups return null from it
    // without compiling again.
    if (program != 0)
        entry = Locate(program);
    return program != 0 ? &entry : nullptr;
}

void ReleasePrograms() {
    for (auto &entry : Cache().programs) {
        if (entry.second.program != 0)
            glDeleteProgram(entry.second.program);
    }
    // This invalidates the pointers ProgramFor gave out. It also forgets the failures, so those
    // keys are tried, and logged, once more.
    Cache().programs.clear();
}

} // namespace platform::d3d::gl
