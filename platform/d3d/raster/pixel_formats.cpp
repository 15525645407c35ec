#include "platform/d3d/raster/pixel_formats.h"

#include <vector>

namespace platform::d3d::raster {
namespace {

uint32_t Widen(uint32_t word, ChannelBits channel) {
    if (channel.bits == 0)
        return 0xFF;
    const uint32_t value = (word >> channel.shift) & ((1u << channel.bits) - 1);
    const Widening widening = WideningOf(channel.bits);
    return (value * static_cast<uint32_t>(widening.multiplier)) >> widening.shift;
}

std::vector<uint32_t> BuildTable(PixelFormat format) {
    const TexelLayout l = LayoutOf(format);
    std::vector<uint32_t> table(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
        table[p] = (Widen(p, l.alpha) << 24) | (Widen(p, l.red) << 16) | (Widen(p, l.green) << 8) |
                   Widen(p, l.blue);
    }
    return table;
}

} // namespace

TexelLayout LayoutOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::R5G6B5:
        return {{0, 0}, {5, 11}, {6, 5}, {5, 0}};
    case PixelFormat::A1R5G5B5:
        return {{1, 15}, {5, 10}, {5, 5}, {5, 0}};
    case PixelFormat::A4R4G4B4:
        return {{4, 12}, {4, 8}, {4, 4}, {4, 0}};
    default:
        return {{0, 0}, {5, 10}, {5, 5}, {5, 0}};
    }
}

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
