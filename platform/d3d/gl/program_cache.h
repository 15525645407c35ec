// The fixed-function programs: built once per shader key and dialect, kept
// until ReleasePrograms.
#pragma once

#include "platform/d3d/gl/program_uniforms.h"
#include "platform/d3d/gl/shader_source.h"

#include <epoxy/gl.h>

#include <string>

namespace platform::d3d::gl {

// A linked program and where its uniforms are (-1: the program does not
// use it).
struct FixedFunctionProgram {
    GLuint program = 0;
    GLint targetSize = -1;
    GLint textureFactor = -1;
    GLint texelFloor[raster::kRasterStages] = {-1, -1};
    GLint addressing[raster::kRasterStages] = {-1, -1};
    GLint footprintSize = -1;
    GLint alphaReference = -1;
    GLint ditherSteps = -1;
    GLint steps = -1;
    GLint levels = -1;
    GLint destinationLevels = -1;
    GLint widen = -1;
    GLint blendModes = -1;
    // What it last received.
    bool uploaded = false;
    UniformValues values;
};

// The texture unit of the destination's copy where the shader blends.
constexpr GLuint kDestinationUnit = 2;

// The dialect of the current context: GLSL ES 3.00 on OpenGL ES, else 3.30.
GlslDialect ContextDialect();

// Whether programs of the current context read the framebuffer they draw
// into (EXT_shader_framebuffer_fetch), unless tests forgo it to reach the
// copy that stands in for it elsewhere.
bool ContextFetchesFramebuffer();
void ForgoFramebufferFetchForTesting(bool forgo);

// Compiles and links the two shaders; 0 when that fails, with GL's log
// written to the debugger output.
GLuint BuildProgram(const std::string &vertexSource, const std::string &fragmentSource);

// The key's program, built on first use; null when it cannot be built (the
// failure is logged once and remembered).
FixedFunctionProgram *ProgramFor(const ShaderKey &key, GlslDialect dialect);

// Deletes every cached program (the context must be current).
void ReleasePrograms();

} // namespace platform::d3d::gl
