/*
 * Decodes uncompressed bitmaps from memory into a Dib that owns its pixels. Both entry points end
 * in Parse; the one for files first checks the file header and makes its pixel offset relative to
 * the info header. Parse finishes its checks before it writes to the result. Numbers are assembled
 * from single little-endian bytes, so the input needs no alignment.
 */
#include "platform/win32/bitmaps_dib.h"

#include <cstring>

namespace platform {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr LONG kMaxDimension = 32768;

uint16_t Read16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Read32(const uint8_t *p) {
    return Read16(p) | static_cast<uint32_t>(Read16(p + 2)) << 16;
}

// Reads the info header and finds the pixels: at pixelOffset when the file
// header names one, else right after the header and colour table.
bool Parse(const uint8_t *bytes, size_t size, size_t pixelOffset, Dib *dib) {
    if (!bytes || size < kInfoHeaderSize)
        return false;
    BITMAPINFOHEADER header;
    header.biSize = Read32(bytes);
    header.biWidth = static_cast<LONG>(Read32(bytes + 4));
    header.biHeight = static_cast<LONG>(Read32(bytes + 8));
    header.biPlanes = Read16(bytes + 12);
    header.biBitCount = Read16(bytes + 14);
    header.biCompression = Read32(bytes + 16);
    header.biSizeImage = Read32(bytes + 20);
    header.biXPelsPerMeter = static_cast<LONG>(Read32(bytes + 24));
    header.biYPelsPerMeter = static_cast<LONG>(Read32(bytes + 28));
    header.biClrUsed = Read32(bytes + 32);
    header.biClrImportant = Read32(bytes + 36);

    // Longer info headers are accepted, but only their first 40 bytes are read.
    if (header.biSize < kInfoHeaderSize || header.biSize > size || header.biPlanes != 1 ||
        header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32))
        return false;
    // The lower height limit also keeps the negation below from overflowing.
    if (header.biWidth <= 0 || header.biWidth > kMaxDimension || header.biHeight == 0 ||
        header.biHeight < -kMaxDimension || header.biHeight > kMaxDimension)
        return false;
    if (header.biClrUsed > 256)
        return false;

    size_t rows = static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which round up to 3
    // words, or 12 bytes.
    size_t stride = (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    size_t offset = pixelOffset ? pixelOffset : header.biSize + header.biClrUsed * 4;
    // Checking the offset first keeps the subtraction from wrapping around.
    if (offset > size || stride * rows > size - offset)
        return false;

    // The stored header describes what the Dib holds: a 40-byte header, no colour table, and an
    // image size computed here rather than taken from the source.
    dib->header = header;
    dib->header.biSize = kInfoHeaderSize;
    dib->header.biClrUsed = 0;
    dib->header.biClrImportant = 0;
    dib->header.biSizeImage = static_cast<DWORD>(stride * rows);
    dib->stride = stride;
    dib->bits.assign(bytes + offset, bytes + offset + stride * rows);
    return true;
}

} // namespace

bool ParseDib(const uint8_t *bytes, size_t size, Dib *dib) {
    return Parse(bytes, size, 0, dib);
}

bool ParseBitmapFile(const uint8_t *bytes, size_t size, Dib *dib) {
    if (!bytes || size < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    size_t pixelOffset = Read32(bytes + 10);
    // An offset of 54 becomes 40 after the file header is taken off. The minimum keeps the
    // difference above zero, which Parse would read as no offset given.
    if (pixelOffset < kFileHeaderSize + kInfoHeaderSize)
        return false;
    return Parse(bytes + kFileHeaderSize, size - kFileHeaderSize, pixelOffset - kFileHeaderSize,
                 dib);
}

} // namespace platform
