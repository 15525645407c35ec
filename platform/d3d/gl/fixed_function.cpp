// What the renderer and these programs agree on:
// - the renderer binds stage i's texture to unit i and sets the vertex
//   attributes of fixed_function.h: the position as four floats, diffuse
//   and specular as four normalised unsigned bytes in memory order (b, g, r,
//   a: the shader swizzles them), tu and tv as two floats;
// - its framebuffer keeps the target's rows in memory order (GL row 0 is the
//   top row); the renderer's viewport has the DrawTarget's size (the program
//   maps positions into it) and the clip rectangle is its scissor box;
// - a 16-bit target receives each channel already truncated to its bits
//   (q / (2^bits - 1)), which a 565 or 1555 colour buffer stores exactly and
//   an 8-bit one holds as q widened, so that truncating it again on the way
//   back gives q; blending into it is done in the shader, so that it rounds,
//   dithers and truncates after blending: the shader reads the framebuffer
//   where GL lets it (EXT_shader_framebuffer_fetch), else a copy of the draw
//   framebuffer's colour made here (texture unit 2 holds it afterwards);
// - a 32-bit target blends in the program too where it can read the
//   framebuffer, else in GL's blender (within a step);
// - invalid vertices (not finite, rhw <= 0) never reach a draw.
#include "platform/d3d/gl/fixed_function.h"

#include "platform/d3d/gl/destination_copy.h"
#include "platform/d3d/gl/pipeline_state.h"
#include "platform/d3d/gl/program_cache.h"
#include "platform/d3d/gl/program_uniforms.h"

namespace platform::d3d::gl {

bool ApplyFixedFunction(const raster::RasterState &state, const DrawTarget &target) {
    const ShaderKey key = MakeShaderKey(state, target, ContextFetchesFramebuffer());
    FixedFunctionProgram *program = ProgramFor(key, ContextDialect());
    if (program == nullptr)
        return false;
    glUseProgram(program->program);
    UploadUniforms(program, MakeUniformValues(state, target, key.shaderBlend));
    if (key.shaderBlend) {
        if (!key.framebufferFetch)
            CopyDestination(target, kDestinationUnit);
        glDisable(GL_BLEND);
    } else {
        ApplyBlending(state, target);
    }
    ApplyDepth(state, target);
    ApplyCulling(state);
    ApplySamplers(state);
    return true;
}

bool ReadsDestinationCopy(const raster::RasterState &state, const DrawTarget &target) {
    const ShaderKey key = MakeShaderKey(state, target, ContextFetchesFramebuffer());
    return key.shaderBlend && !key.framebufferFetch;
}

void ReleaseFixedFunction() {
    ReleasePrograms();
    ReleaseSamplers();
    ReleaseDestinationCopy();
}

} // namespace platform::d3d::gl
