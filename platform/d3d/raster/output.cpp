// Output conversion: channels rounded to 8 bits; into 16-bit targets with
// dithering on, a 4x4 ordered threshold below one target step is added before
// the channels are truncated, so exact colours stay exact.
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {
namespace {

constexpr uint32_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

uint32_t ToByte(float value) {
    const float clamped = std::min(255.0f, std::max(0.0f, value));
    return static_cast<uint32_t>(clamped + 0.5f);
}

uint32_t Dither(uint32_t value, uint32_t threshold, int targetBits) {
    const uint32_t step = 1u << (8 - targetBits);
    return std::min(255u, value + (threshold * step) / 16);
}

template <PixelFormat Format, bool Dithered> void Write(const Span *span, uint8_t *row) {
    constexpr int greenBits = Format == PixelFormat::R5G6B5 ? 6 : 5;
    for (int i = 0; i < span->count; ++i) {
        if (!span->live[i])
            continue;
        const int x = span->x + i;
        uint32_t r = ToByte(span->r[i]), g = ToByte(span->g[i]), b = ToByte(span->b[i]);
        if constexpr (Dithered) {
            const uint32_t threshold = kBayer[span->y & 3][x & 3];
            r = Dither(r, threshold, 5);
            g = Dither(g, threshold, greenBits);
            b = Dither(b, threshold, 5);
        }
        StorePixel(Format, row, x, PackPixel(Format, r, g, b, ToByte(span->a[i])));
    }
}

} // namespace

void WriteSpan(const RasterState &state, const ColourView &target, const Span *span) {
    uint8_t *row = target.bits + static_cast<ptrdiff_t>(span->y) * target.pitch;
    const bool dither = state.ditherEnable;
    switch (target.format) {
    case PixelFormat::R5G6B5:
        return dither ? Write<PixelFormat::R5G6B5, true>(span, row)
                      : Write<PixelFormat::R5G6B5, false>(span, row);
    case PixelFormat::X1R5G5B5:
        return dither ? Write<PixelFormat::X1R5G5B5, true>(span, row)
                      : Write<PixelFormat::X1R5G5B5, false>(span, row);
    case PixelFormat::X8R8G8B8:
        return Write<PixelFormat::X8R8G8B8, false>(span, row);
    default: // the general path for the formats a target rarely has
        break;
    }
    const bool dither16 = dither && BytesPerPixel(target.format) == 2;
    for (int i = 0; i < span->count; ++i) {
        if (!span->live[i])
            continue;
        const int x = span->x + i;
        uint32_t r = ToByte(span->r[i]), g = ToByte(span->g[i]), b = ToByte(span->b[i]);
        if (dither16) {
            const uint32_t threshold = kBayer[span->y & 3][x & 3];
            r = Dither(r, threshold, 5);
            g = Dither(g, threshold, 5);
            b = Dither(b, threshold, 5);
        }
        StorePixel(target.format, row, x, PackPixel(target.format, r, g, b, ToByte(span->a[i])));
    }
}

} // namespace platform::d3d::raster
