// Conversions between memory and what GL uploads and reads: every 16-bit
// pixel reaches GL with the channels Direct3D gives it and comes back from
// GL's 8-bit read-back unchanged; depth words survive the trip through GL's
// depth layouts with the bits outside their masks kept.
#include "platform/d3d/gl/pixel_transfer.h"
#include "platform/raster/raster_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace raster_test {
namespace {

// A channel of `bits` (0..max) as GL widens it to 8 bits.
uint8_t GlWidened(uint32_t value, int bits) {
    const double largest = (1 << bits) - 1;
    return static_cast<uint8_t>(std::lround(value / largest * 255.0));
}

TEST(PixelTransfer, SixteenBitPixelsTravelUnchanged) {
    struct Case {
        PixelFormat format;
        int alpha, red, green, blue; // bits of each channel, alpha on top
    } cases[] = {{PixelFormat::R5G6B5, 0, 5, 6, 5},
                 {PixelFormat::X1R5G5B5, 1, 5, 5, 5},
                 {PixelFormat::A1R5G5B5, 1, 5, 5, 5},
                 {PixelFormat::A4R4G4B4, 4, 4, 4, 4}};
    for (const Case &c : cases) {
        Image image(256, 256, c.format);
        for (uint32_t raw = 0; raw < 65536; ++raw)
            image.Set(raw % 256, raw / 256, raw);
        const gl::ColourTransfer transfer = gl::TargetTransfer(c.format);
        std::vector<uint8_t> uploaded;
        gl::PackForUpload(image.view, transfer, &uploaded);
        std::vector<uint8_t> readBack(256 * 256 * 4);
        int faults = 0;
        for (uint32_t raw = 0; raw < 65536; ++raw) {
            // GL's packed types keep red on top; red, green, blue, then alpha.
            const uint16_t packed = reinterpret_cast<const uint16_t *>(uploaded.data())[raw];
            const int colourBits = c.red + c.green + c.blue;
            const uint32_t rgb = raw & ((1u << colourBits) - 1);
            const uint32_t alpha = raw >> colourBits;
            const uint32_t expected =
                transfer.type == GL_UNSIGNED_SHORT_5_6_5
                    ? rgb
                    : (rgb << c.alpha) | (c.format == PixelFormat::X1R5G5B5 ? 1 : alpha);
            if (packed != expected && ++faults <= 3)
                ADD_FAILURE() << "format " << static_cast<int>(c.format) << " uploads " << std::hex
                              << raw << " as " << packed << ", not " << expected;
            uint8_t *rgba = readBack.data() + raw * 4;
            rgba[0] = GlWidened(rgb >> (c.green + c.blue), c.red);
            rgba[1] = GlWidened((rgb >> c.blue) & ((1u << c.green) - 1), c.green);
            rgba[2] = GlWidened(rgb & ((1u << c.blue) - 1), c.blue);
            rgba[3] = c.alpha ? GlWidened(alpha, c.alpha) : 255;
        }
        Image stored(256, 256, c.format);
        gl::StoreReadBack(readBack, stored.view);
        for (uint32_t raw = 0; raw < 65536 && faults <= 3; ++raw) {
            const uint32_t expected = c.format == PixelFormat::X1R5G5B5 ? raw & 0x7FFF : raw;
            if (stored.Raw(raw % 256, raw / 256) != expected && ++faults <= 3)
                ADD_FAILURE() << "format " << static_cast<int>(c.format) << " reads back "
                              << std::hex << raw << " as " << stored.Raw(raw % 256, raw / 256);
        }
        EXPECT_EQ(faults, 0) << "format " << static_cast<int>(c.format);
    }
}

// The words a 32-bit buffer holds: z values of single precision, as the
// rasterizer stores them (GL keeps such a buffer in floats).
uint32_t FloatDepthWord(float z) {
    return static_cast<uint32_t>(static_cast<double>(z) * 4294967295.0 + 0.5);
}

TEST(PixelTransfer, DepthWordsSurviveGlsLayouts) {
    const uint32_t anyWords[8] = {0,          0xFFFFFFFF, 0x12345678, 0x80000000,
                                  0x00FFFFFF, 0xFF000000, 0xDEADBEEF, 0x7FFFFF01};
    const uint32_t floatWords[8] = {0,
                                    0xFFFFFFFF,
                                    FloatDepthWord(0.5f),
                                    FloatDepthWord(0.25f),
                                    FloatDepthWord(0.1f),
                                    FloatDepthWord(0.7f),
                                    FloatDepthWord(0.999f),
                                    FloatDepthWord(0.01f)};
    struct Case {
        int bytes;
        uint32_t zMask, stencilMask;
        GLenum glFormat;
        const uint32_t *words;
    } cases[] = {{2, 0xFFFF, 0, GL_DEPTH_COMPONENT, anyWords},
                 {4, 0x00FFFFFF, 0xFF000000, GL_DEPTH_STENCIL, anyWords},
                 {4, 0x00FFFFFF, 0, GL_DEPTH_STENCIL, anyWords},
                 {4, 0xFFFFFF00, 0, GL_DEPTH_STENCIL, anyWords},
                 {4, 0xFFFFFFFF, 0, GL_DEPTH_COMPONENT, floatWords}};
    for (const Case &c : cases) {
        raster_test::Depth depth(4, 2, c.bytes, c.zMask, c.stencilMask);
        for (int i = 0; i < 8; ++i) {
            uint8_t *row = depth.view.bits + (i / 4) * depth.view.pitch;
            if (c.bytes == 2)
                reinterpret_cast<uint16_t *>(row)[i % 4] = static_cast<uint16_t>(c.words[i]);
            else
                reinterpret_cast<uint32_t *>(row)[i % 4] = c.words[i];
        }
        const gl::DepthTransfer transfer = gl::DepthTransferOf(depth.view);
        ASSERT_TRUE(transfer.valid);
        EXPECT_EQ(transfer.format, c.glFormat);
        std::vector<uint8_t> onGpu;
        gl::PackDepthForUpload(depth.view, transfer, &onGpu);
        const std::vector<uint8_t> before = depth.memory;
        // Whatever the read-back does not write must stay: scribble over
        // the masked bits first.
        for (int i = 0; i < 8; ++i) {
            uint8_t *row = depth.view.bits + (i / 4) * depth.view.pitch;
            const uint32_t masks =
                c.zMask | (transfer.format == GL_DEPTH_STENCIL ? c.stencilMask : 0);
            if (c.bytes == 2)
                reinterpret_cast<uint16_t *>(row)[i % 4] ^= static_cast<uint16_t>(masks);
            else
                reinterpret_cast<uint32_t *>(row)[i % 4] ^= masks;
        }
        gl::StoreDepthReadBack(onGpu, depth.view, transfer);
        EXPECT_EQ(depth.memory, before) << "z mask " << std::hex << c.zMask;
    }
}

} // namespace
} // namespace raster_test
