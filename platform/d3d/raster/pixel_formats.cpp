#include "platform/d3d/raster/pixel_formats.h"

#include <vector>

namespace platform::d3d::raster {
namespace {

uint32_t Widen(uint32_t value, int bits) {
    // Repeat the top bits into the low ones: 5 bits 0x1F -> 0xFF, 4 bits 8 -> 0x88.
    uint32_t wide = value << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits)
        wide |= wide >> bits;
    return wide & 0xFF;
}

struct Layout {
    int alphaBits, alphaShift, redBits, redShift, greenBits, greenShift, blueBits;
};

std::vector<uint32_t> BuildTable(const Layout &l) {
    std::vector<uint32_t> table(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
        const uint32_t a = l.alphaBits
                               ? Widen((p >> l.alphaShift) & ((1u << l.alphaBits) - 1), l.alphaBits)
                               : 0xFF;
        const uint32_t r = Widen((p >> l.redShift) & ((1u << l.redBits) - 1), l.redBits);
        const uint32_t g = Widen((p >> l.greenShift) & ((1u << l.greenBits) - 1), l.greenBits);
        const uint32_t b = Widen(p & ((1u << l.blueBits) - 1), l.blueBits);
        table[p] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return table;
}

} // namespace

const uint32_t *WideningTable(PixelFormat format) {
    static const std::vector<uint32_t> r5g6b5 = BuildTable({0, 0, 5, 11, 6, 5, 5});
    static const std::vector<uint32_t> x1r5g5b5 = BuildTable({0, 0, 5, 10, 5, 5, 5});
    static const std::vector<uint32_t> a1r5g5b5 = BuildTable({1, 15, 5, 10, 5, 5, 5});
    static const std::vector<uint32_t> a4r4g4b4 = BuildTable({4, 12, 4, 8, 4, 4, 4});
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
