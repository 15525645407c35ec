// Blending: source * source factor + destination * destination factor per
// channel, saturated. Targets without alpha read an opaque destination.
#include "platform/d3d/raster/lanes.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {
namespace {

// Holds either a colour, in 0..255 per channel, or a factor as Factor returns it, in 0..1.
struct Pixel {
    float r, g, b, a;
};

// The factor (0..1 per channel) of one blend mode.
Pixel Factor(DWORD mode, const Pixel &src, const Pixel &dst) {
    // Scales a 0..255 channel to a 0..1 factor: 51 becomes 0.2.
    constexpr float k = 1.0f / 255.0f;
    switch (mode) {
    case D3DBLEND_ZERO:
        return {0, 0, 0, 0};
    case D3DBLEND_SRCCOLOR:
        return {src.r * k, src.g * k, src.b * k, src.a * k};
    case D3DBLEND_INVSRCCOLOR:
        return {1 - src.r * k, 1 - src.g * k, 1 - src.b * k, 1 - src.a * k};
    case D3DBLEND_SRCALPHA:
    // As a source mode this acts like SRCALPHA; the matching destination factor comes from
    // DestinationBlend.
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
    // The colour factor is limited by the room left in the destination's alpha: source alpha 200
    // over destination alpha 155 gives min(200, 100) / 255. An opaque destination gives 0. Alpha
    // itself keeps factor 1.
    case D3DBLEND_SRCALPHASAT: {
        const float f = std::min(src.a * k, 1 - dst.a * k);
        return {f, f, f, 1};
    }
    // Also taken by modes that have no case above.
    default:
        return {1, 1, 1, 1}; // ONE
    }
}

// The destination's channels of the whole span as floats.
void ReadDestination(const ColourView &target, const Span *span, float *r, float *g, float *b,
                     float *a) {
    // The row offset is widened before the multiplication, so that the product is not computed in
    // int.
    const uint8_t *row = target.bits + static_cast<ptrdiff_t>(span->y) * target.pitch;
    int done = 0;
    if (BytesPerPixel(target.format) == 4) {
        // Whole groups of four pixels; the rest below, one by one.
        const __m128i opaque = _mm_set1_epi32(
            target.format == PixelFormat::X8R8G8B8 ? static_cast<int>(0xFF000000u) : 0);
        const __m128i byte = _mm_set1_epi32(0xFF);
        const auto *pixels = reinterpret_cast<const uint32_t *>(row) + span->x;
        // Leaves up to three pixels over: a span of 10 does 8 here. The loads are unaligned
        // because span->x may be any pixel, while the stores need r, g, b and a aligned to 16
        // bytes.
        for (; done + 4 <= span->count; done += 4) {
            const __m128i argb = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + done)), opaque);
            // Brings one channel down to the low byte, drops the rest and converts it: 0x80FF4020
            // with shift 16 gives 255.0.
            const auto channel = [&](int shift) {
                return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(argb, shift), byte));
            };
            _mm_store_ps(r + done, channel(16));
            _mm_store_ps(g + done, channel(8));
            _mm_store_ps(b + done, channel(0));
            _mm_store_ps(a + done, channel(24));
        }
    }
    // Starts at 0 for formats that are not 4 bytes wide, so this loop then reads the whole span.
    for (int i = done; i < span->count; ++i) {
        const uint32_t stored = ReadPixel(target.format, row, span->x + i);
        // The detour through int32_t loses nothing, as the value is at most 255, and SSE2 converts
        // signed integers to float directly.
        r[i] = static_cast<float>(static_cast<int32_t>((stored >> 16) & 0xFF));
        g[i] = static_cast<float>(static_cast<int32_t>((stored >> 8) & 0xFF));
        b[i] = static_cast<float>(static_cast<int32_t>(stored & 0xFF));
        a[i] = static_cast<float>(static_cast<int32_t>(stored >> 24));
    }
}

// The pairs the demonstration's water draws with, as branch-free loops over
// every pixel (dead ones are computed and never stored). The arithmetic is
// the general path's, term for term, so the results are the same.
bool BlendFast(DWORD srcMode, DWORD destMode, const ColourView &target, Span *span) {
    // destMode arrives already resolved by DestinationBlend but srcMode does not, so BOTHSRCALPHA
    // fails this match and takes the general path.
    const bool overlay = srcMode == D3DBLEND_SRCALPHA && destMode == D3DBLEND_INVSRCALPHA;
    const bool additive = srcMode == D3DBLEND_ONE && destMode == D3DBLEND_ONE;
    // Returns before touching the span, so that the caller can still blend it the general way.
    if (!overlay && !additive)
        return false;
    const int n = span->count;
    alignas(32) float dr[kSpanMax], dg[kSpanMax], db[kSpanMax], da[kSpanMax];
    ReadDestination(target, span, dr, dg, db, da);
    float *channels[4] = {span->r, span->g, span->b, span->a};
    const float *destination[4] = {dr, dg, db, da};
    if (additive) {
        for (int c = 0; c < 4; ++c) {
            float *channel = channels[c];
            const float *dst = destination[c];
            for (int i = 0; i < n; ++i)
                channel[i] += dst[i];
            SaturateLanes(channel, n);
        }
        return true;
    }
    constexpr float k = 1.0f / 255.0f;
    alignas(32) float fs[kSpanMax], fd[kSpanMax];
    // Both factors are taken before the channel loop, whose last pass overwrites span->a. Alpha 51
    // gives 0.2 for the source and 0.8 for the destination.
    for (int i = 0; i < n; ++i) {
        fs[i] = span->a[i] * k;
        fd[i] = 1 - span->a[i] * k;
    }
    for (int c = 0; c < 4; ++c) {
        float *channel = channels[c];
        const float *dst = destination[c];
        for (int i = 0; i < n; ++i)
            channel[i] = channel[i] * fs[i] + dst[i] * fd[i];
        SaturateLanes(channel, n);
    }
    return true;
}

} // namespace

// Under either BOTH mode state.destBlend is ignored.
DWORD DestinationBlend(const RasterState &state) {
    // BOTHSRCALPHA and BOTHINVSRCALPHA set both factors from the source blend.
    if (state.srcBlend == D3DBLEND_BOTHSRCALPHA)
        return D3DBLEND_INVSRCALPHA;
    if (state.srcBlend == D3DBLEND_BOTHINVSRCALPHA)
        return D3DBLEND_SRCALPHA;
    return state.destBlend;
}

// Replaces the span's colours with the blended ones and only reads the target, which must
// therefore still hold the pixels from before this span.
void BlendSpan(const RasterState &state, const ColourView &target, Span *span) {
    const DWORD destMode = DestinationBlend(state);
    if (BlendFast(state.srcBlend, destMode, target, span))
        return;
    const uint8_t *row = target.bits + static_cast<ptrdiff_t>(span->y) * target.pitch;
    for (int i = 0; i < span->count; ++i) {
        // Unlike the fast path, this leaves the colours of dead pixels unblended.
        if (!span->live[i])
            continue;
        const uint32_t stored = ReadPixel(target.format, row, span->x + i);
        const Pixel dst{static_cast<float>((stored >> 16) & 0xFF),
                        static_cast<float>((stored >> 8) & 0xFF), static_cast<float>(stored & 0xFF),
                        static_cast<float>(stored >> 24)};
        const Pixel src{span->r[i], span->g[i], span->b[i], span->a[i]};
        // Both factors use the copies src and dst, so storing a channel below cannot affect the
        // ones after it.
        const Pixel fs = Factor(state.srcBlend, src, dst);
        const Pixel fd = Factor(destMode, src, dst);
        // For colours within 0..255 no factor is negative, so an upper limit is enough: 200 and
        // 100 under ONE and ONE make 300, held to 255.
        span->r[i] = std::min(255.0f, src.r * fs.r + dst.r * fd.r);
        span->g[i] = std::min(255.0f, src.g * fs.g + dst.g * fd.g);
        span->b[i] = std::min(255.0f, src.b * fs.b + dst.b * fd.b);
        span->a[i] = std::min(255.0f, src.a * fs.a + dst.a * fd.a);
    }
}

} // namespace platform::d3d::raster
