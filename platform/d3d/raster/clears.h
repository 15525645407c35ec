// Clears as fills of buffer words, for the clears drawn at once and for those
// the draw queue draws band by band.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <cstdint>

namespace platform::d3d::raster {

// Every word of the rectangle [left, right) x [top, bottom) of a buffer
// becomes (word & keep) | set.
struct WordFill {
    int left, top, right, bottom;
    uint32_t keep, set;
};

void FillWords(int bytesPerPixel, uint8_t *bits, int pitch, const WordFill &fill);

WordFill ColourFill(const ColourView &target, int left, int top, int right, int bottom,
                    uint32_t argb);

WordFill DepthFill(const DepthView &buffer, int left, int top, int right, int bottom, bool depth,
                   float z, bool stencil, uint32_t stencilValue);

} // namespace platform::d3d::raster
