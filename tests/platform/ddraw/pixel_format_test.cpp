// Reading and writing pixels of the surface formats through X8R8G8B8.
#include "platform/ddraw/pixel_format.h"

#include "ddraw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::ddraw::PixelCodec;

DDPIXELFORMAT Argb(DWORD bits, DWORD a, DWORD r, DWORD g, DWORD b) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
    format.dwRGBBitCount = bits;
    format.dwRGBAlphaBitMask = a;
    format.dwRBitMask = r;
    format.dwGBitMask = g;
    format.dwBBitMask = b;
    return format;
}

struct CodecCase {
    const char *name;
    DDPIXELFORMAT format;
    uint32_t raw;     // the pixel as stored
    uint32_t argb;    // what it reads as
    uint32_t written; // what writing `argb` back stores
};

TEST(PixelCodecTest, ReadsAndWritesEachFormatThroughArgb) {
    const CodecCase cases[] = {
        // Full intensity stays full when a channel widens.
        {"565 red", ddraw_test::Rgb565(), 0xF800, 0xFFFF0000, 0xF800},
        {"565 mixed", ddraw_test::Rgb565(), 0x8410, 0xFF848284, 0x8410},
        {"x888", ddraw_test::Xrgb8888(), 0x00123456, 0xFF123456, 0x00123456},
        {"1555 opaque", Argb(16, 0x8000, 0x7C00, 0x03E0, 0x001F), 0x801F, 0xFF0000FF, 0x801F},
        {"1555 clear", Argb(16, 0x8000, 0x7C00, 0x03E0, 0x001F), 0x03E0, 0x0000FF00, 0x03E0},
        {"4444", Argb(16, 0xF000, 0x0F00, 0x00F0, 0x000F), 0x8F00, 0x88FF0000, 0x8F00},
        {"palette grey", platform::ddraw::DisplayFormat(8), 0x80, 0xFF808080, 0x80},
    };
    for (const CodecCase &c : cases) {
        SCOPED_TRACE(c.name);
        PixelCodec codec(c.format);
        uint8_t pixel[4] = {};
        std::memcpy(pixel, &c.raw, static_cast<size_t>(codec.BytesPerPixel()));
        EXPECT_EQ(codec.Read(pixel), c.argb);
        uint8_t out[4] = {};
        codec.Write(out, c.argb);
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
    DDPIXELFORMAT odd = Argb(12, 0, 0xF00, 0xF0, 0xF);
    EXPECT_EQ(platform::ddraw::BytesPerPixel(fourcc), 0);
    EXPECT_EQ(platform::ddraw::BytesPerPixel(odd), 0);
    EXPECT_EQ(platform::ddraw::BytesPerPixel(ddraw_test::ZBuffer16()), 2);
}

} // namespace
