// Pixel formats of DirectDraw surfaces and conversion between them. Every
// colour passes through X8R8G8B8 when two surfaces differ in format.
#pragma once

#include <ddraw.h>

#include <cstdint>

namespace platform::ddraw {

// The formats a display mode of the given depth uses: 8-bit palettized,
// 16-bit R5G6B5 or 32-bit X8R8G8B8 (24-bit gives R8G8B8).
DDPIXELFORMAT DisplayFormat(DWORD bitsPerPixel);

// Bytes per pixel of a colour or z-buffer format; 0 for a format surfaces
// cannot have (FourCC, sub-byte palettes, odd bit counts).
int BytesPerPixel(const DDPIXELFORMAT &format);

bool IsZBufferFormat(const DDPIXELFORMAT &format);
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
