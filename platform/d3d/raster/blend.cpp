// Blending: source * source factor + destination * destination factor per
// channel, saturated. Targets without alpha read an opaque destination.
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {
namespace {

struct Pixel {
    float r, g, b, a;
};

// The factor (0..1 per channel) of one blend mode.
Pixel Factor(DWORD mode, const Pixel &src, const Pixel &dst) {
    constexpr float k = 1.0f / 255.0f;
    switch (mode) {
    case D3DBLEND_ZERO:
        return {0, 0, 0, 0};
    case D3DBLEND_SRCCOLOR:
        return {src.r * k, src.g * k, src.b * k, src.a * k};
    case D3DBLEND_INVSRCCOLOR:
        return {1 - src.r * k, 1 - src.g * k, 1 - src.b * k, 1 - src.a * k};
    case D3DBLEND_SRCALPHA:
    case D3DBLEND_BOTHSRCALPHA: {
        const float f = src.a * k;
        return {f, f, f, f};
    }
    case D3DBLEND_INVSRCALPHA:
    case D3DBLEND_BOTHINVSRCALPHA: {
        const float f = 1 - src.a * k;
        return {f, f, f, f};
    }
    case D3DBLEND_DESTALPHA: {
        const float f = dst.a * k;
        return {f, f, f, f};
    }
    case D3DBLEND_INVDESTALPHA: {
        const float f = 1 - dst.a * k;
        return {f, f, f, f};
    }
    case D3DBLEND_DESTCOLOR:
        return {dst.r * k, dst.g * k, dst.b * k, dst.a * k};
    case D3DBLEND_INVDESTCOLOR:
        return {1 - dst.r * k, 1 - dst.g * k, 1 - dst.b * k, 1 - dst.a * k};
    case D3DBLEND_SRCALPHASAT: {
        const float f = std::min(src.a * k, 1 - dst.a * k);
        return {f, f, f, 1};
    }
    default:
        return {1, 1, 1, 1}; // ONE
    }
}

} // namespace

void BlendSpan(const RasterState &state, const ColourView &target, Span *span) {
    // BOTHSRCALPHA and BOTHINVSRCALPHA set both factors from the source blend.
    DWORD destMode = state.destBlend;
    if (state.srcBlend == D3DBLEND_BOTHSRCALPHA)
        destMode = D3DBLEND_INVSRCALPHA;
    else if (state.srcBlend == D3DBLEND_BOTHINVSRCALPHA)
        destMode = D3DBLEND_SRCALPHA;
    const uint8_t *row = target.bits + static_cast<ptrdiff_t>(span->y) * target.pitch;
    for (int i = 0; i < span->count; ++i) {
        if (!span->live[i])
            continue;
        const uint32_t stored = ReadPixel(target.format, row, span->x + i);
        const Pixel dst{static_cast<float>((stored >> 16) & 0xFF),
                        static_cast<float>((stored >> 8) & 0xFF), static_cast<float>(stored & 0xFF),
                        static_cast<float>(stored >> 24)};
        const Pixel src{span->r[i], span->g[i], span->b[i], span->a[i]};
        const Pixel fs = Factor(state.srcBlend, src, dst);
        const Pixel fd = Factor(destMode, src, dst);
        span->r[i] = std::min(255.0f, src.r * fs.r + dst.r * fd.r);
        span->g[i] = std::min(255.0f, src.g * fs.g + dst.g * fd.g);
        span->b[i] = std::min(255.0f, src.b * fs.b + dst.b * fd.b);
        span->a[i] = std::min(255.0f, src.a * fs.a + dst.a * fd.a);
    }
}

} // namespace platform::d3d::raster
