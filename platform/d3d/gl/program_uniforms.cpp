#include "platform/d3d/gl/program_uniforms.h"

#include "platform/d3d/gl/pixel_transfer.h"
#include "platform/d3d/gl/program_cache.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"

#include <cstring>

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

// The bits a target keeps of r, g, b and a (0 for a channel it lacks).
void ChannelBits(raster::PixelFormat format, int bits[4]) {
    for (int c = 0; c < 4; ++c)
        bits[c] = 8;
    if (raster::BytesPerPixel(format) != 2) {
        bits[3] = format == raster::PixelFormat::A8R8G8B8 ? 8 : 0;
        return;
    }
    const raster::TexelLayout layout = raster::LayoutOf(format);
    const raster::ChannelBits channels[4] = {layout.red, layout.green, layout.blue, layout.alpha};
    for (int c = 0; c < 4; ++c)
        bits[c] = channels[c].bits;
}

// How the shader's colour becomes the target's: truncated to the target's
// bits, unless GL's blender mixes it with the destination afterwards (it
// then leaves unrounded and GL converts the blended result); where the
// program blends, how it reads the destination.
void OutputValues(const raster::RasterState &state, const DrawTarget &target, bool blendsInProgram,
                  UniformValues *values) {
    int bits[4];
    ChannelBits(target.format, bits);
    const bool passes = state.alphaBlendEnable && !blendsInProgram;
    // The dither threshold is a sixteenth of a 5-bit step (a 6-bit one for
    // the green of R5G6B5) in every 16-bit format, as the rasterizer's
    // output adds it.
    const int ditherBits[3] = {5, target.format == raster::PixelFormat::R5G6B5 ? 6 : 5, 5};
    for (int c = 0; c < 4; ++c) {
        const int kept = bits[c] > 0 ? bits[c] : 8;
        const float step = static_cast<float>(1 << (8 - kept));
        if (c < 3)
            values->ditherSteps[c] = static_cast<float>(1 << (8 - ditherBits[c]));
        values->steps[c] = passes ? 1.0f : step;
        values->levels[c] = passes ? 255.0f : static_cast<float>((1 << kept) - 1);
        const raster::Widening widening = raster::WideningOf(bits[c]);
        values->destinationLevels[c] = static_cast<float>((1 << bits[c]) - 1);
        values->widen[c] = bits[c] == 8 ? 1.0f
                                        : static_cast<float>(widening.multiplier) /
                                              static_cast<float>(1 << widening.shift);
    }
    values->blendModes[0] = static_cast<GLint>(state.srcBlend);
    values->blendModes[1] = static_cast<GLint>(raster::DestinationBlend(state));
}

} // namespace

UniformValues MakeUniformValues(const raster::RasterState &state, const DrawTarget &target,
                                bool blendsInProgram) {
    UniformValues values;
    std::memset(&values, 0, sizeof(values));
    values.targetSize[0] = static_cast<float>(target.width);
    values.targetSize[1] = static_cast<float>(target.height);
    const uint32_t factor = state.textureFactor;
    for (int c = 0; c < 4; ++c)
        values.textureFactor[c] = static_cast<float>((factor >> (c < 3 ? 16 - 8 * c : 24)) & 0xFF);
    for (int s = 0; s < raster::kRasterStages; ++s) {
        const raster::StageState &stage = state.stages[s];
        TexelFloor(stage.texture, values.texelFloor[s]);
        const GLint addressing[4] = {
            static_cast<GLint>(stage.addressU), static_cast<GLint>(stage.addressV),
            stage.minFilter != D3DTFN_POINT, stage.magFilter != D3DTFG_POINT};
        std::memcpy(values.addressing[s], addressing, sizeof(addressing));
    }
    const raster::ColourView *measure = state.stages[0].texture;
    values.footprintSize[0] = measure ? static_cast<float>(measure->width) : 1.0f;
    values.footprintSize[1] = measure ? static_cast<float>(measure->height) : 1.0f;
    values.alphaReference = static_cast<float>(state.alphaRef & 0xFF);
    OutputValues(state, target, blendsInProgram, &values);
    return values;
}

void UploadUniforms(FixedFunctionProgram *program, const UniformValues &values) {
    if (program->uploaded && std::memcmp(&program->values, &values, sizeof(values)) == 0)
        return;
    glUniform2fv(program->targetSize, 1, values.targetSize);
    glUniform4fv(program->textureFactor, 1, values.textureFactor);
    for (int s = 0; s < raster::kRasterStages; ++s) {
        glUniform4fv(program->texelFloor[s], 1, values.texelFloor[s]);
        glUniform4iv(program->addressing[s], 1, values.addressing[s]);
    }
    glUniform2fv(program->footprintSize, 1, values.footprintSize);
    glUniform1f(program->alphaReference, values.alphaReference);
    glUniform3fv(program->ditherSteps, 1, values.ditherSteps);
    glUniform4fv(program->steps, 1, values.steps);
    glUniform4fv(program->levels, 1, values.levels);
    glUniform4fv(program->destinationLevels, 1, values.destinationLevels);
    glUniform4fv(program->widen, 1, values.widen);
    glUniform2iv(program->blendModes, 1, values.blendModes);
    program->values = values;
    program->uploaded = true;
}

} // namespace platform::d3d::gl
