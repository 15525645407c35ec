// The values of a program's uniforms for one draw (see shader_source.h),
// uploaded only where they differ from what the program last received.
#pragma once

#include "platform/d3d/gl/fixed_function.h"

#include <epoxy/gl.h>

namespace platform::d3d::gl {

struct FixedFunctionProgram;

// Plain values only, so that two sets compare by their bytes.
struct UniformValues {
    float targetSize[2];
    float textureFactor[4];
    float texelFloor[raster::kRasterStages][4];
    GLint addressing[raster::kRasterStages][4];
    float footprintSize[2];
    float alphaReference;
    float ditherSteps[3];
    float steps[4];
    float levels[4];
    float destinationLevels[4];
    float widen[4];
    GLint blendModes[2];
};

// The uniforms of a draw with `state` into `target`; `blendsInProgram` as
// in ShaderKey::shaderBlend.
UniformValues MakeUniformValues(const raster::RasterState &state, const DrawTarget &target,
                                bool blendsInProgram);

// Uploads the values into the program (in use) unless it holds them already.
void UploadUniforms(FixedFunctionProgram *program, const UniformValues &values);

} // namespace platform::d3d::gl
