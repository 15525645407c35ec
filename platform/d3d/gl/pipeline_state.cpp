/*
 * Translates a Direct3D raster state into GL's blending, depth, culling and sampler state. Each
 * Apply function works from the state it is given and changes the current context directly. They
 * share only one sampler object, made at first use and kept until ReleaseSamplers.
 */
#include "platform/d3d/gl/pipeline_state.h"

#include "platform/d3d/gl/pixel_transfer.h"
#include "platform/d3d/gl/program_cache.h"
#include "platform/d3d/raster/stages.h"

namespace platform::d3d::gl {
namespace {

// A blend factor for the colour or the alpha channel. Where the target has
// no alpha the destination alpha is 1.
GLenum BlendFactor(DWORD mode, bool destinationAlpha, bool alphaChannel) {
    switch (mode) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
    case D3DBLEND_BOTHSRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
    case D3DBLEND_BOTHINVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return destinationAlpha ? GL_DST_ALPHA : GL_ONE;
    case D3DBLEND_INVDESTALPHA:
        return destinationAlpha ? GL_ONE_MINUS_DST_ALPHA : GL_ZERO;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        // (f, f, f, 1) with f = min(source alpha, 1 - destination alpha).
        if (alphaChannel)
            return GL_ONE;
        // Without target alpha, a source alpha of 0.6 gives min(0.6, 1 - 1) = 0, hence GL_ZERO.
        return destinationAlpha ? GL_SRC_ALPHA_SATURATE : GL_ZERO;
    default:
        return GL_ONE;
    }
}

GLenum CompareFunction(DWORD func) {
    switch (func) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        // Takes D3DCMP_ALWAYS as well as values outside the enumeration.
        return GL_ALWAYS;
    }
}

// The programs fetch texels one by one and filter and address them
// themselves; the sampler only keeps a texture without mipmaps complete.
GLuint &FetchSampler() {
    static GLuint sampler = 0;
    return sampler;
}

} // namespace

void ApplyBlending(const raster::RasterState &state, const DrawTarget &target) {
    if (!state.alphaBlendEnable) {
        glDisable(GL_BLEND);
        return;
    }
    const bool destinationAlpha = HasAlpha(target.format);
    const DWORD destination = raster::DestinationBlend(state);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour and alpha factors are given separately because D3DBLEND_SRCALPHASAT differs between
    // them on a target without alpha.
    glBlendFuncSeparate(BlendFactor(state.srcBlend, destinationAlpha, false),
                        BlendFactor(destination, destinationAlpha, false),
                        BlendFactor(state.srcBlend, destinationAlpha, true),
                        BlendFactor(destination, destinationAlpha, true));
}

void ApplyDepth(const raster::RasterState &state, const DrawTarget &target) {
    // Set before the early return, since clipping at the near and far planes happens even with the
    // depth test off.
    if (ContextDialect() == GlslDialect::Core330)
        glEnable(GL_DEPTH_CLAMP);
    if (!state.zEnable || !target.hasDepth) {
        // GL writes no depth while the test is disabled, so the depth mask can stay as it was.
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunction(state.zFunc));
    glDepthMask(state.zWriteEnable ? GL_TRUE : GL_FALSE);
}

void ApplyCulling(const raster::RasterState &state) {
    // GL's counter-clockwise (positive area in its window coordinates) is
    // clockwise on the device's screen, y down.
    glFrontFace(GL_CCW);
    // The triangle (0,0), (10,0), (0,10) looks clockwise with y down and has area +50 in GL, so it
    // is front-facing; D3DCULL_CCW drops back faces and keeps it.
    if (state.cullMode == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else if (state.cullMode == D3DCULL_CW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void ApplySamplers(const raster::RasterState &state) {
    GLuint &sampler = FetchSampler();
    if (sampler == 0) {
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    for (int s = 0; s < raster::kRasterStages; ++s) {
        // A bound sampler object overrides the texture's own filter settings. Stages without a
        // texture keep whatever was bound.
        if (state.stages[s].texture != nullptr)
            glBindSampler(static_cast<GLuint>(s), sampler);
    }
}

void ReleaseSamplers() {
    GLuint &sampler = FetchSampler();
    if (sampler != 0)
        glDeleteSamplers(1, &sampler);
    // Zero lets the next ApplySamplers create a new sampler, also in a new context.
    sampler = 0;
}

} // namespace platform::d3d::gl
