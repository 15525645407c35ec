/*
 * Derives the channel layouts and the 16-bit-to-ARGB tables from DirectDraw's pixel codec, so that
 * a texel read costs one lookup. ReadPixel indexes a table directly with the stored word. Both
 * entry points treat a format they have no case for as X1R5G5B5.
 */
#include "platform/d3d/raster/pixel_formats.h"

#include <vector>

namespace platform::d3d::raster {
namespace {

ChannelBits ChannelOf(DWORD mask) {
    const ddraw::MaskChannel channel = ddraw::ChannelOfMask(mask);
    return {channel.bits, channel.shift};
}

// Every 16-bit pixel as ARGB, read by the one pixel codec.
std::vector<uint32_t> BuildTable(PixelFormat format) {
    const ddraw::PixelCodec codec(ddraw::DescriptionOf(format));
    std::vector<uint32_t> table(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
        // Low byte first, matching how ReadPixel loads the word on x86: 0x1234 is laid out as
        // 0x34, 0x12.
        const uint8_t pixel[2] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8)};
        table[p] = codec.Read(pixel);
    }
    return table;
}

} // namespace

TexelLayout LayoutOf(PixelFormat format) {
    // The 32-bit formats have no layout here: they are read whole.
    if (BytesPerPixel(format) != 2)
        format = PixelFormat::X1R5G5B5;
    const DDPIXELFORMAT description = ddraw::DescriptionOf(format);
    return {ChannelOf(description.dwRGBAlphaBitMask), ChannelOf(description.dwRBitMask),
            ChannelOf(description.dwGBitMask), ChannelOf(description.dwBBitMask)};
}

// The first call builds all four tables, whichever format it asks for; C++ makes that
// initialisation thread-safe. The vectors are not changed afterwards, so callers may keep the
// pointer.
const uint32_t *WideningTable(PixelFormat format) {
    static const std::vector<uint32_t> r5g6b5 = BuildTable(PixelFormat::R5G6B5);
    static const std::vector<uint32_t> x1r5g5b5 = BuildTable(PixelFormat::X1R5G5B5);
    static const std::vector<uint32_t> a1r5g5b5 = BuildTable(PixelFormat::A1R5G5B5);
    static const std::vector<uint32_t> a4r4g4b4 = BuildTable(PixelFormat::A4R4G4B4);
    switch (format) {
    case PixelFormat::R5G6B5:
        return r5g6b5.data();
    case PixelFormat::A1R5G5B5:
        return a1r5g5b5.data();
    case PixelFormat::A4R4G4B4:
        return a4r4g4b4.data();
    default:
        return x1r5g5b5.data();
    }
}

} // namespace platform::d3d::raster
