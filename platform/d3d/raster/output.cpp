// Output conversion: channels rounded to 8 bits; into 16-bit targets with
// dithering on, a 4x4 ordered threshold below one target step is added before
// the channels are truncated, so exact colours stay exact.
#include "platform/d3d/raster/lanes.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/stages.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace platform::d3d::raster {
namespace {

// Each threshold from 0 to 15 occurs once. The table is indexed by the pixel's row and column
// modulo 4, so the pattern is fixed to the target and runs on unbroken from one span to the next.
constexpr uint32_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Scalar twin of RoundToBytes for the general path. The constant comes first in std::max so that
// NaN turns into 0 instead of reaching the integer cast.
uint32_t ToByte(float value) {
    const float clamped = std::min(255.0f, std::max(0.0f, value));
    return static_cast<uint32_t>(clamped + 0.5f);
}

// The amount added runs from 0 to step - 1: for 5 bits, step is 8 and threshold 15 adds 7. A
// channel of 100 lies halfway between 96 and 104, so thresholds 8 and up carry it to 104 and the
// rest truncate to 96. Without the cap, 255 could become 262, and 262 >> 3 is 32, which no longer
// fits the 5-bit field.
uint32_t Dither(uint32_t value, uint32_t threshold, int targetBits) {
    const uint32_t step = 1u << (8 - targetBits);
    return std::min(255u, value + (threshold * step) / 16);
}

// Rounds and packs every pixel of the span first (loops without branches
// that vectorise), then merges the live ones into the row.
template <PixelFormat Format, bool Dithered> void Write(const Span *span, uint8_t *row) {
    constexpr int greenBits = Format == PixelFormat::R5G6B5 ? 6 : 5;
    using Word = std::conditional_t<BytesPerPixel(Format) == 4, uint32_t, uint16_t>;
    const int n = span->count;
    // RoundToBytes fills whole groups of four with aligned stores, so these arrays need the
    // alignment and room for the lanes past n.
    alignas(32) int32_t r[kSpanMax], g[kSpanMax], b[kSpanMax], a[kSpanMax];
    RoundToBytes(span->r, r, n);
    RoundToBytes(span->g, g, n);
    RoundToBytes(span->b, b, n);
    RoundToBytes(span->a, a, n);
    Word *pixels = reinterpret_cast<Word *>(row) + span->x;
    int done = 0;
    if constexpr (Format == PixelFormat::X8R8G8B8 && !Dithered) {
        // Whole groups of four pixels: pack the rounded channels and merge the
        // live ones with the stored pixels.
        for (; done + 4 <= n; done += 4) {
            const auto lanes = [&](const int32_t *channel) {
                return _mm_load_si128(reinterpret_cast<const __m128i *>(channel + done));
            };
            // The top byte stays 0, as PackPixel leaves it for this format.
            const __m128i argb = _mm_or_si128(_mm_slli_epi32(lanes(r), 16),
                                              _mm_or_si128(_mm_slli_epi32(lanes(g), 8), lanes(b)));
            uint32_t liveBytes = 0;
            std::memcpy(&liveBytes, span->live + done, sizeof(liveBytes));
            const __m128i zero = _mm_setzero_si128();
            // Zero-extends the four live bytes to 32-bit lanes, so that the comparison below
            // yields a whole-lane mask: all ones where the pixel is dead and its stored value must
            // stay.
            const __m128i live = _mm_unpacklo_epi16(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(liveBytes)), zero), zero);
            const __m128i keep = _mm_cmpeq_epi32(live, zero);
            auto *group = reinterpret_cast<__m128i *>(pixels + done);
            const __m128i stored = _mm_loadu_si128(group);
            _mm_storeu_si128(
                group, _mm_or_si128(_mm_and_si128(keep, stored), _mm_andnot_si128(keep, argb)));
        }
    }
    alignas(32) Word packed[kSpanMax];
    // Picks up what the groups left: with n = 10 they cover pixels 0 to 7 and this loop packs 8
    // and 9. For the other formats done is still 0.
    for (int i = done; i < n; ++i) {
        auto red = static_cast<uint32_t>(r[i]), green = static_cast<uint32_t>(g[i]),
             blue = static_cast<uint32_t>(b[i]);
        if constexpr (Dithered) {
            const uint32_t threshold = kBayer[span->y & 3][(span->x + i) & 3];
            red = Dither(red, threshold, 5);
            green = Dither(green, threshold, greenBits);
            blue = Dither(blue, threshold, 5);
        }
        packed[i] =
            static_cast<Word>(PackPixel(Format, red, green, blue, static_cast<uint32_t>(a[i])));
    }
    for (int i = done; i < n; ++i)
        pixels[i] = span->live[i] ? packed[i] : pixels[i];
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
    // The dither flag is ignored here: with 8 bits stored per channel, packing truncates nothing.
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
