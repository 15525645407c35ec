// The part of a draw's state that changes the generated shader, reduced so
// that states the pixels cannot tell apart share one program: a stage that
// passes its input through keeps nothing of its operation, an argument an
// operation never reads is dropped, an alpha test that always passes is none.
#pragma once

#include "platform/d3d/gl/fixed_function.h"

#include <cstdint>

namespace platform::d3d::gl {

// An operation that leaves its channels as they come in: alpha with
// D3DTOP_DISABLE, or either part of an untextured stage whose operation
// would read the texture.
constexpr uint8_t kKeepInput = 0;

struct StageKey {
    uint8_t colourOp = kKeepInput; // a D3DTOP value the stages know, or kKeepInput
    uint8_t colourArg1 = 0;        // D3DTA selector with its COMPLEMENT and ALPHAREPLICATE bits
    uint8_t colourArg2 = 0;
    uint8_t alphaOp = kKeepInput;
    uint8_t alphaArg1 = 0;
    uint8_t alphaArg2 = 0;
    uint8_t sampled = 0; // 1: the stage reads its texture
};

// Bytes only, so that keys compare and order by their bytes.
struct ShaderKey {
    uint8_t stageCount = 0; // the stages before the first whose colour is disabled
    StageKey stages[raster::kRasterStages];
    uint8_t specular = 0;  // 1: specular added after the stages
    uint8_t alphaFunc = 0; // a D3DCMP value other than ALWAYS, or 0 without a test
    uint8_t dither = 0;    // 1: ordered dithering into a 16-bit target
    // 1: blending into a 16-bit target, done in the shader from a copy of
    // the destination so that the rounding, dithering and truncation come
    // after it, as the rasterizer does them (GL's blender would round the
    // blended colour to the target's bits itself).
    uint8_t shaderBlend = 0;
    // 1: that blend reads the framebuffer itself (EXT_shader_framebuffer_fetch),
    // else a copy of it made before the draw.
    uint8_t framebufferFetch = 0;
    uint8_t glBlend = 0; // 1: blending into a 32-bit target, by GL's blender
};

// The key of a draw; `framebufferFetch` says whether the context lets a
// program read the framebuffer.
ShaderKey MakeShaderKey(const raster::RasterState &state, const DrawTarget &target,
                        bool framebufferFetch);

bool operator<(const ShaderKey &a, const ShaderKey &b);
bool operator==(const ShaderKey &a, const ShaderKey &b);

// Whether an operation with these arguments reads the stage's texture.
bool OperationReadsTexture(DWORD op, DWORD arg1, DWORD arg2);

} // namespace platform::d3d::gl
