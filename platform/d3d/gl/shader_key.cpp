#include "platform/d3d/gl/shader_key.h"

#include "platform/d3d/raster/pixel_formats.h"

#include <cstring>

namespace platform::d3d::gl {
namespace {

constexpr DWORD kArgumentBits = D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE;

bool ReadsTexture(DWORD arg) {
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

// The operations the stages compute; any other selects its first argument.
DWORD KnownOperation(DWORD op) {
    switch (op) {
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_SUBTRACT:
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
        return op;
    default:
        return D3DTOP_SELECTARG1;
    }
}

// An argument as the stages read it: unknown selectors read the diffuse,
// and an alpha argument has no use for ALPHAREPLICATE.
uint8_t ArgumentKey(DWORD arg, bool alpha) {
    DWORD bits = arg & kArgumentBits;
    if ((bits & D3DTA_SELECTMASK) > D3DTA_SPECULAR)
        bits &= ~static_cast<DWORD>(D3DTA_SELECTMASK);
    if (alpha)
        bits &= ~static_cast<DWORD>(D3DTA_ALPHAREPLICATE);
    return static_cast<uint8_t>(bits);
}

// One part (colour or alpha) of a stage: kKeepInput when it passes its input
// through, else the operation and the arguments it reads.
void PartKey(DWORD op, DWORD arg1, DWORD arg2, bool keep, bool alpha, uint8_t *keyOp,
             uint8_t *keyArg1, uint8_t *keyArg2) {
    *keyOp = kKeepInput;
    *keyArg1 = *keyArg2 = 0;
    if (keep)
        return;
    const DWORD known = KnownOperation(op);
    *keyOp = static_cast<uint8_t>(known);
    if (known != D3DTOP_SELECTARG2)
        *keyArg1 = ArgumentKey(arg1, alpha);
    if (known != D3DTOP_SELECTARG1)
        *keyArg2 = ArgumentKey(arg2, alpha);
}

} // namespace

bool OperationReadsTexture(DWORD op, DWORD arg1, DWORD arg2) {
    switch (op) {
    case D3DTOP_DISABLE:
        return false;
    case D3DTOP_SELECTARG1:
        return ReadsTexture(arg1);
    case D3DTOP_SELECTARG2:
        return ReadsTexture(arg2);
    case D3DTOP_BLENDTEXTUREALPHA:
        return true;
    default:
        return ReadsTexture(arg1) || ReadsTexture(arg2);
    }
}

ShaderKey MakeShaderKey(const raster::RasterState &state, const DrawTarget &target,
                        bool framebufferFetch) {
    ShaderKey key;
    for (int s = 0; s < raster::kRasterStages; ++s) {
        const raster::StageState &stage = state.stages[s];
        if (stage.colourOp == D3DTOP_DISABLE)
            break;
        key.stageCount = static_cast<uint8_t>(s + 1);
        const bool textured = stage.texture != nullptr;
        const bool colourReads =
            OperationReadsTexture(stage.colourOp, stage.colourArg1, stage.colourArg2);
        const bool alphaReads =
            OperationReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2);
        StageKey &part = key.stages[s];
        // Without a texture, a part that would read it passes its input on.
        PartKey(stage.colourOp, stage.colourArg1, stage.colourArg2, !textured && colourReads, false,
                &part.colourOp, &part.colourArg1, &part.colourArg2);
        PartKey(stage.alphaOp, stage.alphaArg1, stage.alphaArg2,
                stage.alphaOp == D3DTOP_DISABLE || (!textured && alphaReads), true, &part.alphaOp,
                &part.alphaArg1, &part.alphaArg2);
        part.sampled = textured && (colourReads || alphaReads);
    }
    // Stages at the end that pass everything through are no stages.
    while (key.stageCount > 0 && key.stages[key.stageCount - 1].colourOp == kKeepInput &&
           key.stages[key.stageCount - 1].alphaOp == kKeepInput)
        --key.stageCount;
    key.specular = state.specularEnable;
    const bool alphaTests =
        state.alphaTestEnable && state.alphaFunc >= D3DCMP_NEVER && state.alphaFunc < D3DCMP_ALWAYS;
    key.alphaFunc = alphaTests ? static_cast<uint8_t>(state.alphaFunc) : 0;
    const bool sixteenBits = raster::BytesPerPixel(target.format) == 2;
    key.dither = state.ditherEnable && sixteenBits;
    // 32-bit targets blend in the program only where it reads the
    // framebuffer: a copy per draw costs more than GL's blender's step.
    key.shaderBlend = state.alphaBlendEnable && (sixteenBits || framebufferFetch);
    key.framebufferFetch = key.shaderBlend && framebufferFetch;
    key.glBlend = state.alphaBlendEnable && !key.shaderBlend;
    return key;
}

bool operator<(const ShaderKey &a, const ShaderKey &b) {
    return std::memcmp(&a, &b, sizeof(ShaderKey)) < 0;
}

bool operator==(const ShaderKey &a, const ShaderKey &b) {
    return std::memcmp(&a, &b, sizeof(ShaderKey)) == 0;
}

static_assert(sizeof(ShaderKey) == 7 + 7 * raster::kRasterStages, "keys are bytes, unpadded");

} // namespace platform::d3d::gl
