/*
 * Turns two shader sources into a linked GL program, or into the step that failed with GL's log of
 * it. BuildGlProgram compiles the vertex shader first and stops at the first failure, which
 * CompileShader records in the result they share. Shaders and programs that fail are deleted here,
 * so the caller only has a linked program to own.
 */
#include "platform/host/gl_program.h"

#include <epoxy/gl.h>

namespace platform::host {
namespace {

// GL's log of a shader or program, without its trailing line feeds.
template <typename GetLength, typename GetLog>
std::string InfoLog(GLuint object, GetLength getLength, GetLog getLog) {
    // The two getters let one function serve shaders and programs. GL's length counts the closing
    // null, so "abc" with a line feed arrives as 5 characters and the loop below cuts it to 3.
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        getLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// The compiled shader, or 0 with the failure in `build`.
GLuint CompileShader(GLenum type, const std::string &source, GlProgramBuild *build) {
    const GLuint shader = glCreateShader(type);
    const char *text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    build->failed = type == GL_VERTEX_SHADER ? GlProgramBuild::Step::VertexShader
                                             : GlProgramBuild::Step::FragmentShader;
    build->log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlProgramBuild BuildGlProgram(const std::string &vertexSource, const std::string &fragmentSource) {
    GlProgramBuild build;
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, &build);
    if (vertex == 0)
        return build;
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, &build);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return build;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps what it needs of its shaders.
    glDeleteShader(vertex);
    // Deleting an attached shader only marks it; GL frees it once the program is gone.
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        build.program = program;
        return build;
    }
    build.failed = GlProgramBuild::Step::Link;
    // The log belongs to the program, so it is read before the program is deleted.
    build.log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return build;
}

} // namespace platform::host
