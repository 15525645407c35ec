/*
 * Describes pixel layouts as DDPIXELFORMAT values and converts single pixels to and from 32-bit
 * ARGB. One table links the PixelFormat names to their masks and is searched in both directions.
 * PixelCodec takes a format once, works out the place of each colour channel from its mask, and
 * then Read widens channels to 8 bits while Write narrows them again. A size of 0 bytes stands for
 * a layout the codec cannot handle, and Read and Write then leave the pixel alone.
 */
#include "platform/ddraw/pixel_format.h"

#include <cstring>

namespace platform::ddraw {
namespace {

int CountBits(DWORD mask) {
    int bits = 0;
    // Each pass clears the lowest set bit, so the count takes as many passes as there are bits:
    // 0xFF gives 8 and 0 gives 0.
    for (; mask; mask &= mask - 1)
        ++bits;
    return bits;
}

// The one table of known formats.
struct KnownFormat {
    PixelFormat format;
    DWORD bits, red, green, blue, alpha;
};
const KnownFormat knownFormats[] = {
    {PixelFormat::R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
    {PixelFormat::X1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {PixelFormat::A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {PixelFormat::A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {PixelFormat::X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {PixelFormat::A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
};

} // namespace

DDPIXELFORMAT DescriptionOf(PixelFormat format) {
    for (const KnownFormat &k : knownFormats) {
        if (k.format == format)
            return RgbFormat(k.bits, k.red, k.green, k.blue, k.alpha);
    }
    // A format outside the table gets a bit count of 0, for which BytesPerPixel also returns 0.
    return RgbFormat(0, 0, 0, 0);
}

PixelFormat KnownFormatOf(const DDPIXELFORMAT &f) {
    if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_FOURCC)))
        return PixelFormat::Unknown;
    // The alpha mask means something only with its flag, so a leftover mask without the flag still
    // matches a format without alpha.
    const DWORD alpha = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
    for (const KnownFormat &k : knownFormats) {
        if (f.dwRGBBitCount == k.bits && f.dwRBitMask == k.red && f.dwGBitMask == k.green &&
            f.dwBBitMask == k.blue && alpha == k.alpha)
            return k.format;
    }
    return PixelFormat::Unknown;
}

DDPIXELFORMAT RgbFormat(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0);
    format.dwRGBBitCount = bits;
    format.dwRBitMask = red;
    format.dwGBitMask = green;
    format.dwBBitMask = blue;
    format.dwRGBAlphaBitMask = alpha;
    return format;
}

DDPIXELFORMAT DepthFormat(DWORD bits, DWORD zMask, DWORD stencilMask) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_ZBUFFER | (stencilMask ? DDPF_STENCILBUFFER : 0);
    format.dwZBufferBitDepth = bits;
    // The stencil depth is counted from the mask, so the two cannot disagree: 0xFF gives 8 bits.
    format.dwStencilBitDepth = static_cast<DWORD>(CountBits(stencilMask));
    format.dwZBitMask = zMask;
    format.dwStencilBitMask = stencilMask;
    return format;
}

DDPIXELFORMAT DisplayFormat(DWORD bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: {
        DDPIXELFORMAT format = RgbFormat(8, 0, 0, 0);
        // Palettized formats keep DDPF_RGB as well, so BytesPerPixel finds their size through the
        // RGB branch, while KnownFormatOf has to turn them away by the palette flag.
        format.dwFlags |= DDPF_PALETTEINDEXED8;
        return format;
    }
    case 16:
        return DescriptionOf(PixelFormat::R5G6B5);
    case 32:
        return DescriptionOf(PixelFormat::X8R8G8B8);
    default:
        return RgbFormat(bitsPerPixel, 0x00FF0000, 0x0000FF00, 0x000000FF);
    }
}

int BytesPerPixel(const DDPIXELFORMAT &format) {
    if (format.dwFlags & DDPF_FOURCC)
        return 0;
    DWORD bits = 0;
    if (format.dwFlags & DDPF_ZBUFFER)
        bits = format.dwZBufferBitDepth;
    else if (format.dwFlags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_BUMPDUDV))
        bits = format.dwRGBBitCount;
    else if (format.dwFlags & DDPF_ALPHA)
        bits = format.dwAlphaBitDepth;
    // Only whole-byte sizes are accepted; 4 bits, for example, gives 0 and not a rounded size.
    switch (bits) {
    case 8:
    case 16:
    case 24:
    case 32:
        return static_cast<int>(bits / 8);
    default:
        return 0;
    }
}

bool IsZBufferFormat(const DDPIXELFORMAT &format) {
    return (format.dwFlags & DDPF_ZBUFFER) != 0;
}

// The DDPIXELFORMAT fields are unions, so comparing the RGB members also compares a depth format's
// bit depth and its depth and stencil masks. The flags must match exactly, which keeps the two
// kinds apart.
bool SameFormat(const DDPIXELFORMAT &a, const DDPIXELFORMAT &b) {
    return a.dwFlags == b.dwFlags && a.dwFourCC == b.dwFourCC &&
           a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask &&
           a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

PixelCodec::PixelCodec(const DDPIXELFORMAT &format) {
    bytes_ = ddraw::BytesPerPixel(format);
    palettized_ = (format.dwFlags & DDPF_PALETTEINDEXED8) != 0;
    // Palette indices and depth values have no colour masks, and in a depth format the same union
    // fields hold other things, so no channels are made from them.
    if (palettized_ || IsZBufferFormat(format))
        return;
    red_ = MakeChannel(format.dwRBitMask);
    green_ = MakeChannel(format.dwGBitMask);
    blue_ = MakeChannel(format.dwBBitMask);
    if (format.dwFlags & DDPF_ALPHAPIXELS)
        alpha_ = MakeChannel(format.dwRGBAlphaBitMask);
}

MaskChannel ChannelOfMask(DWORD mask) {
    MaskChannel channel;
    // The search below needs at least one set bit to stop at; without this test an empty mask
    // would shift past the width of the type.
    if (mask == 0)
        return channel;
    while (!((mask >> channel.shift) & 1u))
        ++channel.shift;
    // For 0x07E0 the shift is 5 and this loop counts 6 bits. The limit of 32 comes first so that a
    // mask reaching the top bit, such as 0xFF000000, never causes a shift by 32.
    while (channel.shift + channel.bits < 32 && ((mask >> (channel.shift + channel.bits)) & 1u))
        ++channel.bits;
    return channel;
}

PixelCodec::Channel PixelCodec::MakeChannel(uint32_t mask) {
    const MaskChannel place = ChannelOfMask(mask);
    Channel channel;
    channel.mask = mask;
    channel.shift = place.shift;
    channel.bits = place.bits;
    return channel;
}

// Widens a channel to 8 bits by repeating its high bits, so that full
// intensity stays full (0x1F -> 0xFF).
uint32_t PixelCodec::Expand(uint32_t value, const Channel &channel) {
    if (channel.bits == 0)
        return 0;
    uint32_t v = (value & channel.mask) >> channel.shift;
    if (channel.bits >= 8)
        return v >> (channel.bits - 8);
    uint32_t result = 0;
    int filled = 0;
    // For the 5-bit value 0x10, two passes give the ten bits 1000010000, and dropping the lowest
    // two leaves 0x84. A 1-bit channel takes eight passes and becomes 0 or 0xFF.
    while (filled < 8) {
        result = (result << channel.bits) | v;
        filled += channel.bits;
    }
    return result >> (filled - 8);
}

uint32_t PixelCodec::Reduce(uint32_t value8, const Channel &channel) {
    if (channel.bits == 0)
        return 0;
    // Narrowing drops the low bits without rounding, so 0x84 in 5 bits gives back 0x10 and a
    // channel of up to 8 bits survives Expand followed by Reduce.
    uint32_t v = channel.bits >= 8 ? value8 << (channel.bits - 8) : value8 >> (8 - channel.bits);
    return (v << channel.shift) & channel.mask;
}

uint32_t PixelCodec::Load(const uint8_t *pixel) const {
    // Starting from zero matters because pixels shorter than 4 bytes fill only the low part.
    uint32_t value = 0;
    std::memcpy(&value, pixel, static_cast<size_t>(bytes_)); // little-endian, as on Windows
    return value;
}

void PixelCodec::Store(uint8_t *pixel, uint32_t value) const {
    std::memcpy(pixel, &value, static_cast<size_t>(bytes_));
}

uint32_t PixelCodec::Read(const uint8_t *pixel) const {
    if (bytes_ == 0)
        return 0;
    uint32_t value = Load(pixel);
    // No palette is known here, so the index itself serves as an opaque grey: 0x40 reads as
    // 0xFF404040.
    if (palettized_)
        return 0xFF000000u | (value * 0x010101u);
    // Formats without alpha read as fully opaque.
    uint32_t alpha = alpha_.bits ? Expand(value, alpha_) : 0xFFu;
    return (alpha << 24) | (Expand(value, red_) << 16) | (Expand(value, green_) << 8) |
           Expand(value, blue_);
}

void PixelCodec::Write(uint8_t *pixel, uint32_t argb) const {
    if (bytes_ == 0)
        return;
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (palettized_) {
        // The weights add up to 256, so white stays 255 and a grey read from an index is written
        // back as the same index.
        Store(pixel, (r * 77 + g * 150 + b * 29) >> 8);
        return;
    }
    Store(pixel,
          Reduce(r, red_) | Reduce(g, green_) | Reduce(b, blue_) | Reduce(argb >> 24, alpha_));
}

} // namespace platform::ddraw
