// What the renderer and these programs agree on:
// - the renderer binds stage i's texture to unit i and sets the vertex
//   attributes of fixed_function.h: the position as four floats, diffuse
//   and specular as four normalised unsigned bytes in memory order (b, g, r,
//   a: the shader swizzles them), tu and tv as two floats;
// - its framebuffer keeps the target's rows in memory order (GL row 0 is the
//   top row); the viewport set here covers the whole target and the clip
//   rectangle is the renderer's scissor;
// - a 16-bit target receives each channel already truncated to its bits
//   (q / (2^bits - 1)), which a 565 or 1555 colour buffer stores exactly and
//   an 8-bit one holds as q widened, so that truncating it again on the way
//   back gives q; blending into it is done in the shader, from a copy of the
//   draw framebuffer's colour made here (texture unit 2 holds the copy
//   afterwards), so that it rounds, dithers and truncates after blending;
// - invalid vertices (not finite, rhw <= 0) never reach a draw.
#include "platform/d3d/gl/fixed_function.h"

#include "platform/d3d/gl/destination_copy.h"
#include "platform/d3d/gl/pipeline_state.h"
#include "platform/d3d/gl/pixel_transfer.h"
#include "platform/d3d/gl/program_cache.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"

namespace platform::d3d::gl {
namespace {

// A texel of this format reads at least this (0..255 per r, g, b, a).
void TexelFloor(const raster::ColourView *texture, float out[4]) {
    const bool unknown = texture == nullptr || texture->format == raster::PixelFormat::Unknown;
    const bool alpha = texture != nullptr && HasAlpha(texture->format);
    for (int c = 0; c < 3; ++c)
        out[c] = unknown ? 255.0f : 0.0f;
    out[3] = unknown || !alpha ? 255.0f : 0.0f;
}

// The bits a target keeps of r, g, b and a: 8 for 32-bit formats, 0 for a
// channel a 16-bit format lacks.
void ChannelBits(raster::PixelFormat format, int bits[4]) {
    for (int c = 0; c < 4; ++c)
        bits[c] = 8;
    if (raster::BytesPerPixel(format) != 2)
        return;
    const raster::TexelLayout layout = raster::LayoutOf(format);
    const raster::ChannelBits channels[4] = {layout.red, layout.green, layout.blue, layout.alpha};
    for (int c = 0; c < 4; ++c)
        bits[c] = channels[c].bits;
}

// How the shader's colour becomes the target's: truncated to the target's
// bits, unless GL's blender mixes it with the destination afterwards (it
// then leaves in 8 bits and GL converts the blended result).
void SetOutputUniforms(const FixedFunctionProgram &program, const raster::RasterState &state,
                       const DrawTarget &target, bool blendsInShader) {
    int bits[4];
    ChannelBits(target.format, bits);
    const bool passes = state.alphaBlendEnable && !blendsInShader;
    float ditherSteps[3], steps[4], levels[4];
    for (int c = 0; c < 4; ++c) {
        const int kept = bits[c] > 0 ? bits[c] : 8;
        const float step = static_cast<float>(1 << (8 - kept));
        if (c < 3)
            ditherSteps[c] = step;
        steps[c] = passes ? 1.0f : step;
        levels[c] = passes ? 255.0f : static_cast<float>((1 << kept) - 1);
    }
    glUniform3fv(program.ditherSteps, 1, ditherSteps);
    glUniform4fv(program.steps, 1, steps);
    glUniform4fv(program.levels, 1, levels);
    if (!blendsInShader)
        return;
    float destinationLevels[4], widen[4];
    for (int c = 0; c < 4; ++c) {
        const raster::Widening widening = raster::WideningOf(bits[c]);
        destinationLevels[c] = static_cast<float>((1 << bits[c]) - 1);
        widen[c] =
            static_cast<float>(widening.multiplier) / static_cast<float>(1 << widening.shift);
    }
    glUniform4fv(program.destinationLevels, 1, destinationLevels);
    glUniform4fv(program.widen, 1, widen);
    glUniform2i(program.blendModes, static_cast<GLint>(state.srcBlend),
                static_cast<GLint>(raster::DestinationBlend(state)));
}

void SetUniforms(const FixedFunctionProgram &program, const raster::RasterState &state,
                 const DrawTarget &target, bool blendsInShader) {
    glUniform2f(program.targetSize, static_cast<float>(target.width),
                static_cast<float>(target.height));
    const uint32_t factor = state.textureFactor;
    glUniform4f(program.textureFactor, static_cast<float>((factor >> 16) & 0xFF),
                static_cast<float>((factor >> 8) & 0xFF), static_cast<float>(factor & 0xFF),
                static_cast<float>(factor >> 24));
    for (int s = 0; s < raster::kRasterStages; ++s) {
        const raster::StageState &stage = state.stages[s];
        float least[4];
        TexelFloor(stage.texture, least);
        glUniform4fv(program.texelFloor[s], 1, least);
        glUniform4i(program.addressing[s], static_cast<GLint>(stage.addressU),
                    static_cast<GLint>(stage.addressV), stage.minFilter != D3DTFN_POINT,
                    stage.magFilter != D3DTFG_POINT);
    }
    const raster::ColourView *measure = state.stages[0].texture;
    glUniform2f(program.footprintSize, measure ? static_cast<float>(measure->width) : 1.0f,
                measure ? static_cast<float>(measure->height) : 1.0f);
    glUniform1f(program.alphaReference, static_cast<float>(state.alphaRef & 0xFF));
    SetOutputUniforms(program, state, target, blendsInShader);
}

} // namespace

bool ApplyFixedFunction(const raster::RasterState &state, const DrawTarget &target) {
    const ShaderKey key = MakeShaderKey(state, target);
    const FixedFunctionProgram *program = ProgramFor(key, ContextDialect());
    if (program == nullptr)
        return false;
    glUseProgram(program->program);
    SetUniforms(*program, state, target, key.shaderBlend);
    glViewport(0, 0, target.width, target.height);
    if (key.shaderBlend) {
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

void ReleaseFixedFunction() {
    ReleasePrograms();
    ReleaseSamplers();
    ReleaseDestinationCopy();
}

} // namespace platform::d3d::gl
