// What the renderer and these programs agree on:
// - the renderer binds stage i's texture to unit i and sets the vertex
//   attributes of fixed_function.h: the position as four floats, diffuse
//   and specular as four normalised unsigned bytes in memory order (b, g, r,
//   a: the shader swizzles them), tu and tv as two floats;
// - its framebuffer keeps the target's rows in memory order (GL row 0 is the
//   top row); the viewport set here covers the whole target and the clip
//   rectangle is the renderer's scissor;
// - a 16-bit target drawn without blending receives each channel already
//   truncated to its bits (q / (2^bits - 1)), which a 565 or 1555 colour
//   buffer stores exactly and an 8-bit one holds as q widened, so that
//   truncating it again on the way back gives q;
// - invalid vertices (not finite, rhw <= 0) never reach a draw.
#include "platform/d3d/gl/fixed_function.h"

#include "platform/d3d/gl/pipeline_state.h"
#include "platform/d3d/gl/program_cache.h"
#include "platform/d3d/raster/pixel_formats.h"

namespace platform::d3d::gl {
namespace {

// A texel of this format reads at least this (0..255 per r, g, b, a).
void TexelFloor(const raster::ColourView *texture, float out[4]) {
    const bool unknown = texture == nullptr || texture->format == raster::PixelFormat::Unknown;
    const bool alpha = texture != nullptr && (texture->format == raster::PixelFormat::A8R8G8B8 ||
                                              texture->format == raster::PixelFormat::A1R5G5B5 ||
                                              texture->format == raster::PixelFormat::A4R4G4B4);
    for (int c = 0; c < 3; ++c)
        out[c] = unknown ? 255.0f : 0.0f;
    out[3] = unknown || !alpha ? 255.0f : 0.0f;
}

// The bits a target keeps of r, g, b and a (8 where it keeps 8 or none).
void ChannelBits(raster::PixelFormat format, int bits[4]) {
    for (int c = 0; c < 4; ++c)
        bits[c] = 8;
    if (raster::BytesPerPixel(format) != 2)
        return;
    const raster::TexelLayout layout = raster::LayoutOf(format);
    const raster::ChannelBits channels[4] = {layout.red, layout.green, layout.blue, layout.alpha};
    for (int c = 0; c < 4; ++c) {
        if (channels[c].bits > 0)
            bits[c] = channels[c].bits;
    }
}

void SetOutputUniforms(const FixedFunctionProgram &program, const raster::RasterState &state,
                       const DrawTarget &target) {
    int bits[4];
    ChannelBits(target.format, bits);
    float ditherSteps[3], steps[4], levels[4];
    for (int c = 0; c < 4; ++c) {
        const float step = static_cast<float>(1 << (8 - bits[c]));
        if (c < 3)
            ditherSteps[c] = step;
        // Blending mixes with the destination after the shader: the colour
        // leaves it in 8 bits and GL converts the blended result.
        steps[c] = state.alphaBlendEnable ? 1.0f : step;
        levels[c] = state.alphaBlendEnable ? 255.0f : static_cast<float>((1 << bits[c]) - 1);
    }
    glUniform3fv(program.ditherSteps, 1, ditherSteps);
    glUniform4fv(program.steps, 1, steps);
    glUniform4fv(program.levels, 1, levels);
}

void SetUniforms(const FixedFunctionProgram &program, const raster::RasterState &state,
                 const DrawTarget &target) {
    glUniform2f(program.targetSize, static_cast<float>(target.width),
                static_cast<float>(target.height));
    const uint32_t factor = state.textureFactor;
    glUniform4f(program.textureFactor, static_cast<float>((factor >> 16) & 0xFF),
                static_cast<float>((factor >> 8) & 0xFF), static_cast<float>(factor & 0xFF),
                static_cast<float>(factor >> 24));
    for (int s = 0; s < raster::kRasterStages; ++s) {
        float least[4];
        TexelFloor(state.stages[s].texture, least);
        glUniform4fv(program.texelFloor[s], 1, least);
    }
    glUniform1f(program.alphaReference, static_cast<float>(state.alphaRef & 0xFF));
    SetOutputUniforms(program, state, target);
}

} // namespace

bool ApplyFixedFunction(const raster::RasterState &state, const DrawTarget &target) {
    const FixedFunctionProgram *program =
        ProgramFor(MakeShaderKey(state, target), ContextDialect());
    if (program == nullptr)
        return false;
    glUseProgram(program->program);
    SetUniforms(*program, state, target);
    glViewport(0, 0, target.width, target.height);
    ApplyBlending(state, target);
    ApplyDepth(state, target);
    ApplyCulling(state);
    ApplySamplers(state);
    return true;
}

void ReleaseFixedFunction() {
    ReleasePrograms();
    ReleaseSamplers();
}

} // namespace platform::d3d::gl
