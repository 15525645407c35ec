/*
 * Converts between program pixels and output pixels in integer arithmetic, one axis at a time, and
 * keeps no state. ProgramPixel and OutputEdge round the same pixel-centre rule in opposite
 * directions, so a change to one needs the matching change to the other. PictureScaling applies
 * them to both axes, with scalings such as those FitWithAspect and Magnified build.
 */
#include "platform/host/pixel_mapping.h"

#include <cstdint>

namespace platform::host {
namespace {

// C++ division truncates towards zero, which is one too high for an inexact negative quotient: -1
// / 4 gives 0, where this returns -1. Without that, points just left of the origin would land on
// program pixel 0.
int64_t FloorDivide(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1
                                                                                  : quotient;
}

int64_t CeilDivide(int64_t numerator, int64_t denominator) {
    return -FloorDivide(-numerator, denominator);
}

} // namespace

// Output pixel o (counted from the origin) has its centre at o + 1/2, which
// falls on program pixel floor((o + 1/2) * size / scaledSize).
int AxisScaling::ProgramPixel(int at) const {
    if (size <= 0 || scaledSize <= 0)
        return -1;
    int64_t from = static_cast<int64_t>(at) - origin;
    // Both sides are doubled to keep the half pixel whole: with size 320 over 640, output pixel 3
    // gives 7 * 320 / 1280, so program pixel 1.
    return static_cast<int>(
        FloorDivide((2 * from + 1) * size, 2 * static_cast<int64_t>(scaledSize)));
}

// The smallest o with ProgramPixel(origin + o) >= pixel.
int AxisScaling::OutputEdge(int pixel) const {
    if (size <= 0 || scaledSize <= 0)
        return origin;
    // Solves (2o + 1) * size >= 2 * pixel * scaledSize for o: with 320 over 640, pixel 1 gives 960
    // / 640, rounded up to 2.
    int64_t scaled = CeilDivide(2 * static_cast<int64_t>(pixel) * scaledSize - size,
                                2 * static_cast<int64_t>(size));
    return static_cast<int>(origin + scaled);
}

PixelRect PictureScaling::Placement() const {
    return PixelRect{x.origin, y.origin, x.scaledSize, y.scaledSize};
}

bool PictureScaling::ProgramPoint(int outputX, int outputY, int *programX, int *programY) const {
    int px = x.ProgramPixel(outputX);
    int py = y.ProgramPixel(outputY);
    // The caller's outputs stay untouched when the point misses the picture.
    if (px < 0 || px >= x.size || py < 0 || py >= y.size)
        return false;
    *programX = px;
    *programY = py;
    return true;
}

RECT PictureScaling::OutputRect(const RECT &program) const {
    return RECT{x.OutputEdge(program.left), y.OutputEdge(program.top), x.OutputEdge(program.right),
                y.OutputEdge(program.bottom)};
}

PictureScaling FitWithAspect(int width, int height, int outputWidth, int outputHeight) {
    if (width <= 0 || height <= 0)
        return PictureScaling{{0, width, outputWidth}, {0, height, outputHeight}};
    // Full height is tried first: 640x480 in 1920x1080 becomes 1440 wide, with 240 left of it.
    int64_t scaledWidth = static_cast<int64_t>(outputHeight) * width / height;
    if (scaledWidth <= outputWidth) {
        int left = static_cast<int>((outputWidth - scaledWidth) / 2);
        return PictureScaling{{left, width, static_cast<int>(scaledWidth)},
                              {0, height, outputHeight}};
    }
    // Too wide at full height, so the width decides: 1280x720 in 1024x768 becomes 576 high,
    // starting at row 96.
    int scaledHeight = static_cast<int>(static_cast<int64_t>(outputWidth) * height / width);
    return PictureScaling{{0, width, outputWidth},
                          {(outputHeight - scaledHeight) / 2, height, scaledHeight}};
}

PictureScaling Magnified(int x, int y, int width, int height, int factor) {
    return PictureScaling{{x, width, width * factor}, {y, height, height * factor}};
}

} // namespace platform::host
