// Conversion between the pixel formats of targets and textures and 8-bit
// ARGB: 5- and 4-bit channels widen by repeating their top bits, so 565
// 0xFFFF is white and a 4-bit alpha of 8 reads as 0x88. These are the fast
// paths of DirectDraw's pixel codec (platform/ddraw/pixel_format.h) for the
// known formats: the layouts and the 16-bit tables come from it, and the
// packing below stores what its Write stores.
#pragma once

#include "platform/d3d/raster/raster_types.h"

namespace platform::d3d::raster {

// Bytes per pixel of a format (0 for Unknown).
constexpr int BytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8:
        return 4;
    case PixelFormat::Unknown:
        return 0;
    default:
        return 2;
    }
}

// Where a 16-bit format keeps its channels (bits 0: the channel is absent
// and reads as 0xFF).
struct ChannelBits {
    int bits, shift;
};
struct TexelLayout {
    ChannelBits alpha, red, green, blue;
};
TexelLayout LayoutOf(PixelFormat format);

// A channel of `bits` widened to 8 bits by repeating its top bits: as
// (value * multiplier) >> shift, which fits 16 bits.
struct Widening {
    int multiplier, shift;
};
constexpr Widening WideningOf(int bits) {
    switch (bits) {
    case 1:
        return {0xFF, 0};
    case 4:
        return {0x11, 0};
    case 5:
        return {0x21, 2};
    case 6:
        return {0x41, 4};
    default:
        return {0, 0};
    }
}

// The 16-bit formats as ARGB through one table each.
const uint32_t *WideningTable(PixelFormat format);

// The pixel at column x of a row as ARGB; formats without alpha read opaque.
inline uint32_t ReadPixel(PixelFormat format, const uint8_t *row, int x) {
    if (format == PixelFormat::X8R8G8B8)
        return reinterpret_cast<const uint32_t *>(row)[x] | 0xFF000000u;
    if (format == PixelFormat::A8R8G8B8)
        return reinterpret_cast<const uint32_t *>(row)[x];
    return WideningTable(format)[reinterpret_cast<const uint16_t *>(row)[x]];
}

// 8-bit channels packed into a target format by truncation.
inline uint32_t PackPixel(PixelFormat format, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    switch (format) {
    case PixelFormat::R5G6B5:
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PixelFormat::X1R5G5B5:
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PixelFormat::A1R5G5B5:
        return ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PixelFormat::A4R4G4B4:
        return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    case PixelFormat::X8R8G8B8:
        return (r << 16) | (g << 8) | b;
    case PixelFormat::A8R8G8B8:
        return (a << 24) | (r << 16) | (g << 8) | b;
    case PixelFormat::Unknown:
        break;
    }
    return 0;
}

inline void StorePixel(PixelFormat format, uint8_t *row, int x, uint32_t value) {
    if (BytesPerPixel(format) == 4)
        reinterpret_cast<uint32_t *>(row)[x] = value;
    else
        reinterpret_cast<uint16_t *>(row)[x] = static_cast<uint16_t>(value);
}

} // namespace platform::d3d::raster
