// Clears: rectangles of the colour buffer filled with a colour, of the depth
// buffer with a depth and a stencil value.
#include "platform/d3d/raster/clears.h"

#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/rasterizer.h"
#include "platform/d3d/raster/stages.h"

#include <algorithm>
#include <cstddef>

namespace platform::d3d::raster {
namespace {

template <typename Word> void FillWords(uint8_t *bits, int pitch, const WordFill &fill) {
    // Cut to the word's width before the test below: a 16-bit depth buffer with zMask 0xFFFF has
    // keep 0xFFFF0000, which becomes 0 here and takes the path that only stores.
    const auto keep = static_cast<Word>(fill.keep), set = static_cast<Word>(fill.set);
    for (int y = fill.top; y < fill.bottom; ++y) {
        Word *row = reinterpret_cast<Word *>(bits + static_cast<ptrdiff_t>(y) * pitch);
        if (keep == 0) { // nothing kept: stores only, without reading the row
            std::fill(row + fill.left, row + fill.right, set);
            continue;
        }
        for (int x = fill.left; x < fill.right; ++x)
            row[x] = static_cast<Word>((row[x] & keep) | set);
    }
}

} // namespace

// Every size other than 4 is filled as 16-bit words.
void FillWords(int bytesPerPixel, uint8_t *bits, int pitch, const WordFill &fill) {
    if (bytesPerPixel == 4)
        FillWords<uint32_t>(bits, pitch, fill);
    else
        FillWords<uint16_t>(bits, pitch, fill);
}

WordFill ColourFill(const ColourView &target, int left, int top, int right, int bottom,
                    uint32_t argb) {
    // A keep of 0 replaces the whole word, including bits the format does not use.
    return {
        left,
        top,
        right,
        bottom,
        0,
        PackPixel(target.format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24)};
}

WordFill DepthFill(const DepthView &buffer, int left, int top, int right, int bottom, bool depth,
                   float z, bool stencil, uint32_t stencilValue) {
    // Starts as a fill that changes nothing; each part asked for then takes its own bits out of
    // keep. Clearing only the stencil to 5 with stencilMask 0xFF gives keep 0xFFFFFF00 and set 5,
    // so depth survives.
    WordFill fill{left, top, right, bottom, 0xFFFFFFFFu, 0};
    if (depth) {
        fill.keep &= ~buffer.zMask;
        fill.set |= DepthValue(buffer, z);
    }
    // Buffers without stencil bits ignore a stencil clear.
    if (stencil && buffer.stencilMask) {
        const int shift = MaskShift(buffer.stencilMask);
        fill.keep &= ~buffer.stencilMask;
        // The mask drops value bits that do not fit, which would otherwise spill into depth: 0x1FF
        // in an 8-bit stencil stores 0xFF.
        fill.set |= (stencilValue << shift) & buffer.stencilMask;
    }
    return fill;
}

void ClearColour(const ColourView &target, int left, int top, int right, int bottom,
                 uint32_t argb) {
    // Has to come first, as the fill below writes the buffer directly.
    FinishDrawing();
    FillWords(BytesPerPixel(target.format), target.bits, target.pitch,
              ColourFill(target, left, top, right, bottom, argb));
}

void ClearDepth(const DepthView &buffer, int left, int top, int right, int bottom, bool depth,
                float z, bool stencil, uint32_t stencilValue) {
    FinishDrawing();
    FillWords(buffer.bytesPerPixel, buffer.bits, buffer.pitch,
              DepthFill(buffer, left, top, right, bottom, depth, z, stencil, stencilValue));
}

} // namespace platform::d3d::raster
