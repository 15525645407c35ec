// Pixel formats of DirectDraw surfaces and conversion between them. Every
// colour passes through X8R8G8B8 when two surfaces differ in format.
#pragma once

#include <ddraw.h>

#include <cstdint>

namespace platform::ddraw {

// The colour formats known by name: the display modes', and those the
// rasterizer draws into and samples. Any other format is handled by its masks.
enum class PixelFormat : uint8_t {
    Unknown,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    X8R8G8B8,
    A8R8G8B8,
};

// How DirectDraw describes a known format (Unknown: an empty RGB format).
DDPIXELFORMAT DescriptionOf(PixelFormat format);
// The known format a description names; Unknown for any other (palettized,
// FourCC, other masks).
PixelFormat KnownFormatOf(const DDPIXELFORMAT &format);

// An RGB format of `bits` bits per pixel with these channel masks (an alpha
// mask adds DDPF_ALPHAPIXELS).
DDPIXELFORMAT RgbFormat(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha = 0);
// A z-buffer format of `bits` bits, with a stencil under its mask when one is
// given.
DDPIXELFORMAT DepthFormat(DWORD bits, DWORD zMask, DWORD stencilMask = 0);

// The formats a display mode of the given depth uses: 8-bit palettized,
// 16-bit R5G6B5 or 32-bit X8R8G8B8 (24-bit gives R8G8B8).
DDPIXELFORMAT DisplayFormat(DWORD bitsPerPixel);

// Bytes per pixel of a colour or z-buffer format; 0 for a format surfaces
// cannot have (FourCC, sub-byte palettes, odd bit counts).
int BytesPerPixel(const DDPIXELFORMAT &format);

bool IsZBufferFormat(const DDPIXELFORMAT &format);

// Where a channel mask keeps its value: the position of its lowest bit and
// the number of contiguous bits from there (both 0 for an empty mask).
struct MaskChannel {
    int shift = 0;
    int bits = 0;
};
MaskChannel ChannelOfMask(DWORD mask);
bool SameFormat(const DDPIXELFORMAT &a, const DDPIXELFORMAT &b);

// Reads and writes one pixel of an RGB format as X8R8G8B8 (alpha carried in
// the top byte when the format has it). An 8-bit palettized pixel has no
// palette here: it reads as the grey of its index and is written as the
// luminance of the colour.
class PixelCodec {
public:
    explicit PixelCodec(const DDPIXELFORMAT &format);
    uint32_t Read(const uint8_t *pixel) const;
    void Write(uint8_t *pixel, uint32_t argb) const;
    int BytesPerPixel() const { return bytes_; }

private:
    struct Channel {
        uint32_t mask = 0;
        int shift = 0; // position of the lowest bit
        int bits = 0;
    };
    static Channel MakeChannel(uint32_t mask);
    static uint32_t Expand(uint32_t value, const Channel &channel);
    static uint32_t Reduce(uint32_t value8, const Channel &channel);
    uint32_t Load(const uint8_t *pixel) const;
    void Store(uint8_t *pixel, uint32_t value) const;

    int bytes_ = 0;
    bool palettized_ = false;
    Channel red_, green_, blue_, alpha_;
};

} // namespace platform::ddraw
