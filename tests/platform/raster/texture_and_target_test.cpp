// Texture sampling and addressing, format conversions, depth functions and
// dithering.
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace raster_test {
namespace {

// A 2x2 texture with four distinct texels.
Image Checker(PixelFormat format = PixelFormat::X8R8G8B8) {
    Image texture(2, 2, format);
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i) {
        const uint32_t t = texels[i];
        // The index walks the texture row by row: 0 and 1 are red and green on the top row, 2 and
        // 3 blue and white below. PackPixel takes red, green, blue and alpha as separate 8-bit
        // values, so each ARGB texel is split first.
        texture.Set(i % 2, i / 2,
                    PackPixel(format, (t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF, t >> 24));
    }
    return texture;
}

using Sampling = OnBackend;
using Formats = OnBackend;
using Depth = OnBackend;
using Dithering = OnBackend;

// Each of the two texels spans 32 pixels, and a pixel samples at its integer coordinate. Pixel 16
// therefore has u = 16/64 = 0.25, the centre of texel 0, and pixel 48 has 0.75, the centre of
// texel 1. All the filter weight falls on one texel there, so the comparison can be exact.
// DefaultState sets no address mode, so the first draw relies on wrapping being RasterState's own
// default.
TEST_P(Sampling, BilinearTapsWrapAcrossTheEdge) {
    Image texture = Checker();
    RasterState state = DefaultState(&texture.view);
    state.stages[0].magFilter = D3DTFG_LINEAR;
    state.stages[0].minFilter = D3DTFN_LINEAR;
    Image image(64, 64, PixelFormat::X8R8G8B8);
    Quad(state, TargetOf(image), 0, 0, 64, 64);
    EXPECT_EQ(image.At(16, 16), 0xFF0000u) << "a texel centre shows the plain texel";
    EXPECT_EQ(image.At(48, 48), 0xFFFFFFu);
    // (0,0) lies between all four texels once the taps wrap: (255+0+0+255)/4 ...
    EXPECT_TRUE(Matches(image.At(0, 0), 0x808080));
    // At u = v = 0 the taps fall on texels -1 and 0 with equal weight. Clamping turns -1 into 0,
    // so all four taps read the red corner and the blend is exact again.
    state.stages[0].addressU = state.stages[0].addressV = D3DTADDRESS_CLAMP;
    Quad(state, TargetOf(image), 0, 0, 64, 64);
    EXPECT_EQ(image.At(0, 0), 0xFF0000u) << "clamped taps stay on the corner texel";
}

// The texel coordinate at pixel x is 4 * (-1 + x / 8) = x / 2 - 4, so it runs from -4 to 7 over
// the row. At x = 6 it is -1, which wraps to texel 3 but mirrors or clamps to texel 0: the fourth
// character of each string.
TEST_P(Sampling, PointAddressingModes) {
    // A 4x1 texture stretched over u = -1..2 across 24 pixels: 8 pixels per
    // texture repeat, 2 per texel.
    Image texture(4, 1, PixelFormat::X8R8G8B8);
    // The texels are 0x10, 0x20, 0x30 and 0x40 in blue. None is 0, so a pixel left undrawn cannot
    // pass for texel 0.
    for (int i = 0; i < 4; ++i)
        texture.Set(i, 0, 0x10 * (i + 1));
    struct Case {
        DWORD mode;
        const char *texels; // texel index per pair of pixels
    } cases[] = {{D3DTADDRESS_WRAP, "012301230123"},
                 {D3DTADDRESS_MIRROR, "321001233210"},
                 {D3DTADDRESS_CLAMP, "000001233333"}};
    for (const Case &c : cases) {
        RasterState state = DefaultState(&texture.view);
        state.stages[0].addressU = state.stages[0].addressV = c.mode;
        Image image(24, 1, PixelFormat::X8R8G8B8);
        // Quad fixes its texture coordinates to 0..1, so the two triangles are built by hand to
        // reach u = -1 and u = 2. v stays 0 at every corner.
        const Vertex a = V(0, 0, 0xFFFFFFFF, -1, 0), b = V(24, 0, 0xFFFFFFFF, 2, 0);
        const Vertex d = V(0, 1, 0xFFFFFFFF, -1, 0), e = V(24, 1, 0xFFFFFFFF, 2, 0);
        Triangle(state, TargetOf(image), a, b, e);
        Triangle(state, TargetOf(image), a, e, d);
        std::string seen;
        for (int x = 0; x < 24; x += 2)
            seen += static_cast<char>('0' + image.At(x, 0) / 0x10 - 1);
        EXPECT_EQ(seen, c.texels) << "mode " << c.mode;
    }
}

// Narrow channels widen by repeating their top bits below. In 565, 0x8410 holds red 10000, green
// 100000 and blue 10000 in binary, which become 0x84, 0x82 and 0x84. Formats without alpha must
// read as 0xFF.
TEST_P(Formats, TexelsWidenToEightBits) {
    struct Case {
        const char *name;
        PixelFormat format;
        uint32_t raw, argb;
    } cases[] = {
        {"565 white", PixelFormat::R5G6B5, 0xFFFF, 0xFFFFFFFF},
        {"565 channels", PixelFormat::R5G6B5, 0x8410, 0xFF848284},
        {"555 ignores the top bit", PixelFormat::X1R5G5B5, 0xFC00, 0xFFFF0000},
        {"1555 transparent", PixelFormat::A1R5G5B5, 0x7FFF, 0x00FFFFFF},
        {"1555 opaque", PixelFormat::A1R5G5B5, 0x801F, 0xFF0000FF},
        {"4444 alpha 8", PixelFormat::A4R4G4B4, 0x8F00, 0x88FF0000},
        {"4444 mixed", PixelFormat::A4R4G4B4, 0xF123, 0xFF112233},
        {"X8R8G8B8 is opaque", PixelFormat::X8R8G8B8, 0x00123456, 0xFF123456},
        {"A8R8G8B8", PixelFormat::A8R8G8B8, 0x7F123456, 0x7F123456},
    };
    for (const Case &c : cases) {
        Image texture(1, 1, c.format);
        texture.Set(0, 0, c.raw);
        EXPECT_EQ(ReadPixel(c.format, texture.view.bits, 0), c.argb) << c.name;
        // Through a triangle too: texture alpha to the target via blending.
        RasterState state = DefaultState(&texture.view);
        // The X8R8G8B8 target keeps no alpha to read back, so blending with SRCALPHA/ZERO makes
        // the texture's alpha visible as a scale on the colour. The quad's white diffuse leaves
        // the texel unchanged under MODULATE.
        state.alphaBlendEnable = true;
        state.srcBlend = D3DBLEND_SRCALPHA;
        state.destBlend = D3DBLEND_ZERO;
        Image image(2, 2, PixelFormat::X8R8G8B8);
        Quad(state, TargetOf(image), 0, 0, 2, 2);
        const uint32_t alpha = c.argb >> 24;
        // Adding 127 rounds the division by 255 to nearest. For 4444 raw 0x8F00, red 0xFF and
        // alpha 0x88 give 0x88. The check allows one step either way.
        const uint32_t red = (((c.argb >> 16) & 0xFF) * alpha + 127) / 255;
        EXPECT_NEAR(double((image.At(0, 0) >> 16) & 0xFF), double(red), 1.0) << c.name;
    }
}

// Low bits are dropped, not rounded. For 565, 0x847F08 keeps 0x84 >> 3 = 16, 0x7F >> 2 = 31 and
// 0x08 >> 3 = 1, which pack to 0x83E1. One-bit alpha is the top bit of the 8-bit value, so 0x80
// stores 1 and 0x7F stores 0, and an X1 format stores 0 there.
TEST_P(Formats, TargetsStoreTruncatedChannels) {
    struct Case {
        PixelFormat format;
        uint32_t argb, raw;
    } cases[] = {
        {PixelFormat::R5G6B5, 0xFFFFFFFF, 0xFFFF},      {PixelFormat::R5G6B5, 0xFF847F08, 0x83E1},
        {PixelFormat::X1R5G5B5, 0xFFFFFFFF, 0x7FFF},    {PixelFormat::X1R5G5B5, 0xFF0800F8, 0x041F},
        {PixelFormat::X8R8G8B8, 0xFF123456, 0x123456},  {PixelFormat::A1R5G5B5, 0x800800F8, 0x841F},
        {PixelFormat::A1R5G5B5, 0x7FFFFFFF, 0x7FFF},    {PixelFormat::A4R4G4B4, 0x7F8F4A21, 0x7842},
        {PixelFormat::A8R8G8B8, 0x40123456, 0x40123456}};
    for (const Case &c : cases) {
        Image image(2, 2, c.format);
        Quad(DefaultState(), TargetOf(image), 0, 0, 2, 2, c.argb);
        EXPECT_EQ(image.Raw(1, 1), c.raw) << std::hex << c.argb;
        // The clear gets its own image, so a pixel left by the quad cannot satisfy the check. Both
        // paths must store the same raw value.
        Image cleared(2, 2, c.format);
        Clear(TargetOf(cleared), 0, 0, 2, 2, ColourClear(c.argb));
        EXPECT_EQ(cleared.Raw(0, 1), c.raw) << "clear " << std::hex << c.argb;
    }
}

// The rasterizer's fast paths read and pack exactly what DirectDraw's pixel
// codec reads and writes, for every known format.
TEST(PixelCodec, FastPathsAgreeWithTheCodec) {
    const PixelFormat known[] = {PixelFormat::R5G6B5,   PixelFormat::X1R5G5B5,
                                 PixelFormat::A1R5G5B5, PixelFormat::A4R4G4B4,
                                 PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8};
    for (PixelFormat format : known) {
        const platform::ddraw::PixelCodec codec(platform::ddraw::DescriptionOf(format));
        const size_t bytes = static_cast<size_t>(BytesPerPixel(format));
        int disagreements = 0;
        for (uint32_t step = 0; step < 65536; ++step) {
            // Every 16-bit pixel; spread values for the 32-bit formats.
            const uint32_t raw = bytes == 2 ? step : step * 0x9E3779B1u;
            // Only the format's own bytes are copied, so the rest of the array must start at zero.
            uint8_t pixel[4] = {};
            std::memcpy(pixel, &raw, bytes);
            const uint32_t argb = ReadPixel(format, pixel, 0);
            uint8_t written[4] = {};
            // Here raw is taken as an ARGB colour, while the read above took it as a stored pixel.
            // PackPixel below gets the same colour split into channels.
            codec.Write(written, raw);
            uint32_t stored = 0;
            std::memcpy(&stored, written, bytes);
            const uint32_t packed =
                PackPixel(format, (raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF, raw >> 24);
            if (argb != codec.Read(pixel) || packed != stored) {
                // Only the first three disagreements of a format are printed, but all are counted
                // for the check after the loop.
                if (++disagreements <= 3)
                    ADD_FAILURE() << "format " << static_cast<int>(format) << " pixel " << std::hex
                                  << raw << ": read " << argb << " / " << codec.Read(pixel)
                                  << ", packed " << packed << " / " << stored;
            }
        }
        EXPECT_EQ(disagreements, 0) << "format " << static_cast<int>(format);
    }
}

TEST_P(Depth, TheEightFunctionsAgainstAStoredHalf) {
    struct Case {
        DWORD func;
        bool nearer, same, farther;
    } cases[] = {{D3DCMP_NEVER, false, false, false},      {D3DCMP_LESS, true, false, false},
                 {D3DCMP_EQUAL, false, true, false},       {D3DCMP_LESSEQUAL, true, true, false},
                 {D3DCMP_GREATER, false, false, true},     {D3DCMP_NOTEQUAL, true, false, true},
                 {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true}};
    struct Buffer {
        int bytes;
        // The layouts are 16-bit depth, 24-bit depth in the low bits of a 32-bit word, full 32-bit
        // depth, and 24-bit depth with stencil in the top byte.
        uint32_t zMask, stencilMask;
    } buffers[] = {
        {2, 0xFFFF, 0}, {4, 0x00FFFFFF, 0}, {4, 0xFFFFFFFF, 0}, {4, 0x00FFFFFF, 0xFF000000}};
    for (const Buffer &b : buffers) {
        for (const Case &c : cases) {
            const float zs[3] = {0.25f, 0.5f, 0.75f};
            const bool expected[3] = {c.nearer, c.same, c.farther};
            for (int k = 0; k < 3; ++k) {
                Image image(2, 2, PixelFormat::X8R8G8B8);
                // The qualified name is needed because the suite alias Depth hides the fixture's
                // struct in this namespace.
                raster_test::Depth depth(2, 2, b.bytes, b.zMask, b.stencilMask);
                // The cleared 0.5 and the quad's interpolated 0.5 must quantize to the same word
                // in every layout, or the EQUAL, LESS and GREATER rows fail for the middle z.
                Clear(TargetOf(image, &depth), 0, 0, 2, 2, DepthClear(true, 0.5f, true, 0x5A));
                RasterState state = DefaultState();
                state.zEnable = true;
                state.zFunc = c.func;
                Quad(state, TargetOf(image, &depth), 0, 0, 2, 2, 0xFFFFFFFF, zs[k]);
                EXPECT_EQ(image.At(1, 1) != 0, expected[k])
                    << "func " << c.func << " z " << zs[k] << " mask " << std::hex << b.zMask;
                // A buffer without stencil bits has nothing to compare, so the expected value is
                // used for it.
                const uint32_t stencil =
                    b.stencilMask ? (depth.Word(1, 1) & b.stencilMask) >> 24 : 0x5A;
                EXPECT_EQ(stencil, 0x5Au) << "the stencil survives depth writes";
            }
        }
    }
}

TEST_P(Depth, ClearsFillTheirRectangleAndWhatTheyAreAskedFor) {
    Image image(4, 4, PixelFormat::X8R8G8B8);
    image.Fill(0x808080);
    raster_test::Depth depth(4, 4, 4, 0x00FFFFFF, 0xFF000000);
    Clear(TargetOf(image, &depth), 0, 0, 4, 4, DepthClear(true, 1.0f, true, 0x11));
    // This request leaves stencil off, so the 0x11 of the first clear must remain inside the
    // rectangle. The first clear in turn asked for no colour, so the grey must remain outside it.
    ClearRequest request = DepthClear(true, 0.25f);
    request.colour = true;
    request.argb = 0x00FF00;
    Clear(TargetOf(image, &depth), 1, 1, 3, 3, request);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(image.At(x, y), inside ? 0x00FF00u : 0x808080u) << x << "," << y;
            // Right and bottom are exclusive. In 24 bits, 0.25 * 0xFFFFFF = 4194303.75 rounds to
            // 0x400000, below the untouched stencil byte.
            EXPECT_EQ(depth.Word(x, y), inside ? 0x11400000u : 0x11FFFFFFu) << x << "," << y;
        }
    }
}

TEST_P(Depth, ZOutsideZeroToOneIsClampedNotClipped) {
    struct Case {
        float z;
        uint32_t stored;
    } cases[] = {{-0.5f, 0}, {1.5f, 0xFFFF}};
    for (const Case &c : cases) {
        raster_test::Depth depth(2, 2, 2, 0xFFFF);
        Image image(2, 2, PixelFormat::X8R8G8B8);
        // Clearing to the middle keeps both expected words, 0 and 0xFFFF, out of the buffer
        // beforehand, so finding one proves that the quad wrote it.
        Clear(TargetOf(image, &depth), 0, 0, 2, 2, DepthClear(true, 0.5f));
        RasterState state = DefaultState();
        state.zEnable = true;
        state.zFunc = D3DCMP_ALWAYS;
        Quad(state, TargetOf(image, &depth), 0, 0, 2, 2, 0xFFFFFFFF, c.z);
        // A white pixel shows that the quad was drawn although its z lies outside the range.
        EXPECT_EQ(image.At(1, 1), 0xFFFFFFu) << "z " << c.z;
        EXPECT_EQ(depth.Word(1, 1), c.stored) << "z " << c.z;
    }
}

TEST_P(Depth, WritesFollowZWriteEnableAndAlphaTest) {
    raster_test::Depth depth(2, 2, 2, 0xFFFF);
    Image image(2, 2, PixelFormat::X8R8G8B8);
    Clear(TargetOf(image, &depth), 0, 0, 2, 2, DepthClear(true, 1.0f));
    EXPECT_EQ(depth.Word(0, 0), 0xFFFFu);
    RasterState state = DefaultState();
    state.zEnable = true;
    state.zWriteEnable = false;
    Quad(state, TargetOf(image, &depth), 0, 0, 2, 2, 0xFFFFFFFF, 0.25f);
    EXPECT_EQ(depth.Word(0, 0), 0xFFFFu);
    EXPECT_EQ(image.At(0, 0), 0xFFFFFFu);
    state.zWriteEnable = true;
    state.alphaTestEnable = true;
    // Alpha 0 is greater than no reference, so the next quad fails whatever alphaRef is.
    state.alphaFunc = D3DCMP_GREATER;
    Quad(state, TargetOf(image, &depth), 0, 0, 2, 2, 0x00FFFFFF, 0.25f);
    EXPECT_EQ(depth.Word(0, 0), 0xFFFFu) << "a pixel failing the alpha test writes no depth";
    Quad(state, TargetOf(image, &depth), 0, 0, 2, 2, 0xFFFFFFFF, 0.25f);
    // 0.25 * 65535 = 16383.75 is rounded to 0x4000; truncation would give 0x3FFF.
    EXPECT_EQ(depth.Word(0, 0), 0x4000u);
}

TEST_P(Dithering, SpreadsAColourBetweenNeighbouringSteps) {
    // 0x84 red lies between the 5-bit steps 0x80 and 0x88 (raw 16 and 17).
    for (PixelFormat format : {PixelFormat::R5G6B5, PixelFormat::X1R5G5B5}) {
        // Red is the top five bits of 565, but sits one bit lower in X1R5G5B5, whose top bit is
        // stored as 0.
        const int shift = format == PixelFormat::R5G6B5 ? 11 : 10;
        RasterState state = DefaultState();
        Image plain(4, 4, format), dithered(4, 4, format), exact(4, 4, format);
        Quad(state, TargetOf(plain), 0, 0, 4, 4, 0xFF840000);
        state.ditherEnable = true;
        Quad(state, TargetOf(dithered), 0, 0, 4, 4, 0xFF840000);
        Quad(state, TargetOf(exact), 0, 0, 4, 4, 0xFF880000);
        int sum = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(plain.Raw(x, y) >> shift, 16u);
                const uint32_t red = dithered.Raw(x, y) >> shift;
                EXPECT_TRUE(red == 16 || red == 17);
                sum += static_cast<int>(red);
                EXPECT_EQ(exact.Raw(x, y) >> shift, 17u) << "an exact colour stays exact";
            }
        }
        // 0x84 / 8 = 16.5, so 8 of the 16 pixels store 17 and the other 8 store 16. 0x88 / 8 is
        // exactly 17, with no remainder for the pattern to spread.
        EXPECT_EQ(sum, 16 * 16 + 8) << "half of the 4x4 pattern rounds up";
    }
    // A 32-bit target is never dithered.
    RasterState state = DefaultState();
    state.ditherEnable = true;
    Image wide(4, 4, PixelFormat::X8R8G8B8);
    Quad(state, TargetOf(wide), 0, 0, 4, 4, 0xFF840000);
    EXPECT_EQ(wide.At(3, 3), 0x840000u);
}

// The four suites are aliases of one fixture class, and each needs its own instantiation for its
// tests to run. A new alias needs a line here too.
INSTANTIATE_ON_BACKENDS(Sampling);
INSTANTIATE_ON_BACKENDS(Formats);
INSTANTIATE_ON_BACKENDS(Depth);
INSTANTIATE_ON_BACKENDS(Dithering);

} // namespace
} // namespace raster_test
