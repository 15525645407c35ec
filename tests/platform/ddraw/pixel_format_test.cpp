// Reading and writing pixels of the surface formats through X8R8G8B8.
#include "platform/ddraw/pixel_format.h"

#include "ddraw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::ddraw::PixelCodec;
using test_support::DepthFormat;
using test_support::KnownFormat;
using test_support::PalettizedFormat;
using test_support::PixelFormat;
using test_support::RgbFormat;

struct CodecCase {
    const char *name;
    DDPIXELFORMAT format;
    uint32_t raw;     // the pixel as stored
    uint32_t argb;    // what it reads as
    uint32_t written; // what writing `argb` back stores
};

TEST(PixelCodecTest, ReadsAndWritesEachFormatThroughArgb) {
    // Channels widen by repeating their top bits. In 0x8410 red is 16 of 31 and becomes 16 << 3 |
    // 16 >> 2 = 0x84, while green is 32 of 63 and becomes 32 << 2 | 32 >> 4 = 0x82. Formats
    // without alpha read as opaque. The codec is given no palette, so index 0x80 reads as the grey
    // 0x80.
    const CodecCase cases[] = {
        // Full intensity stays full when a channel widens.
        {"565 red", KnownFormat(PixelFormat::R5G6B5), 0xF800, 0xFFFF0000, 0xF800},
        {"565 mixed", KnownFormat(PixelFormat::R5G6B5), 0x8410, 0xFF848284, 0x8410},
        {"x888", KnownFormat(PixelFormat::X8R8G8B8), 0x00123456, 0xFF123456, 0x00123456},
        {"1555 opaque", KnownFormat(PixelFormat::A1R5G5B5), 0x801F, 0xFF0000FF, 0x801F},
        {"1555 clear", KnownFormat(PixelFormat::A1R5G5B5), 0x03E0, 0x0000FF00, 0x03E0},
        {"4444", KnownFormat(PixelFormat::A4R4G4B4), 0x8F00, 0x88FF0000, 0x8F00},
        {"palette grey", PalettizedFormat(), 0x80, 0xFF808080, 0x80},
    };
    for (const CodecCase &c : cases) {
        SCOPED_TRACE(c.name);
        PixelCodec codec(c.format);
        uint8_t pixel[4] = {};
        // On a little-endian machine the low bytes of raw come first, which is how a 16-bit or
        // 8-bit pixel lies in a surface.
        std::memcpy(pixel, &c.raw, static_cast<size_t>(codec.BytesPerPixel()));
        EXPECT_EQ(codec.Read(pixel), c.argb);
        uint8_t out[4] = {};
        codec.Write(out, c.argb);
        // Starts at zero because a narrow format fills just the low one or two bytes, and the
        // comparison looks at all four.
        uint32_t stored = 0;
        std::memcpy(&stored, out, static_cast<size_t>(codec.BytesPerPixel()));
        EXPECT_EQ(stored, c.written);
    }
}

TEST(PixelCodecTest, FormatsSurfacesCannotHaveHaveNoBytes) {
    DDPIXELFORMAT fourcc{};
    fourcc.dwSize = sizeof fourcc;
    fourcc.dwFlags = DDPF_FOURCC;
    fourcc.dwFourCC = MAKEFOURCC('D', 'X', 'T', '1');
    DDPIXELFORMAT odd = RgbFormat(12, 0xF00, 0xF0, 0xF);
    // A size of 0 is how an unsupported format is reported, so callers have to check for it before
    // they compute a pitch.
    EXPECT_EQ(platform::ddraw::BytesPerPixel(fourcc), 0);
    EXPECT_EQ(platform::ddraw::BytesPerPixel(odd), 0);
    EXPECT_EQ(platform::ddraw::BytesPerPixel(DepthFormat(16, 0xFFFF)), 2);
}

TEST(KnownFormatTest, EachKnownFormatIsNamedByItsOwnDescriptionOnly) {
    using platform::ddraw::KnownFormatOf;
    const PixelFormat known[] = {PixelFormat::R5G6B5,   PixelFormat::X1R5G5B5,
                                 PixelFormat::A1R5G5B5, PixelFormat::A4R4G4B4,
                                 PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8};
    for (PixelFormat format : known) {
        SCOPED_TRACE(static_cast<int>(format));
        // KnownFormat builds the description and KnownFormatOf has to find the same name again,
        // which also keeps the pairs that differ in alpha alone apart.
        EXPECT_EQ(KnownFormatOf(KnownFormat(format)), format);
    }
    // An alpha mask counts only with DDPF_ALPHAPIXELS.
    DDPIXELFORMAT maskWithoutFlag = KnownFormat(PixelFormat::A1R5G5B5);
    maskWithoutFlag.dwFlags &= ~DDPF_ALPHAPIXELS;
    EXPECT_EQ(KnownFormatOf(maskWithoutFlag), PixelFormat::X1R5G5B5);

    // The masks are still those of R5G6B5, but the fourcc flag overrules them and the format must
    // come out as Unknown.
    DDPIXELFORMAT fourcc = KnownFormat(PixelFormat::R5G6B5);
    fourcc.dwFlags |= DDPF_FOURCC;
    const DDPIXELFORMAT others[] = {RgbFormat(16, 0x001F, 0x07E0, 0xF800), // blue in the high bits
                                    RgbFormat(24, 0xFF0000, 0xFF00, 0xFF), PalettizedFormat(),
                                    fourcc, DepthFormat(16, 0xFFFF)};
    for (const DDPIXELFORMAT &other : others)
        EXPECT_EQ(KnownFormatOf(other), PixelFormat::Unknown);
}

} // namespace
