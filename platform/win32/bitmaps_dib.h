// Device-independent bitmaps as LoadImageA reads them from a resource (the
// bitmap without its file header) or from a .bmp file.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Dib {
    BITMAPINFOHEADER header{}; // biHeight < 0 for a top-down picture
    size_t stride = 0;         // bytes per row, a multiple of 4
    std::vector<uint8_t> bits; // rows in the order of the source
};

// 24- and 32-bit uncompressed pictures. False, with *dib untouched, for
// anything malformed, truncated or unsupported.
bool ParseDib(const uint8_t *bytes, size_t size, Dib *dib);
bool ParseBitmapFile(const uint8_t *bytes, size_t size, Dib *dib);

} // namespace platform
