// Converts the 32-bit images of an .ico file into PNG files, one per size,
// laid out as an icon theme's directories: <dir>/<n>x<n>/apps/<name>.png.
// The PNGs are uncompressed (stored deflate blocks), so the output depends on
// nothing but the icon.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads a little-endian value. The casts to uint8_t matter because char may be signed: a byte 0xFF
// would otherwise become -1 and set all the upper bits. Nothing here checks the range, so callers
// compare against the file size first.
uint32_t Read16(const std::string &data, size_t at) {
    return static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8;
}

uint32_t Read32(const std::string &data, size_t at) {
    return Read16(data, at) | Read16(data, at + 2) << 16;
}

// PNG and zlib store their numbers with the highest byte first, the reverse of the icon file's
// order.
void PutBigEndian32(std::string *out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(static_cast<char>(v >> shift & 0xFF));
}

// Bitwise CRC-32 with the reflected polynomial, lowest bit first, so no table is needed. The
// all-ones start and the final inversion are part of the checksum that PNG readers verify.
uint32_t Crc32(const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

uint32_t Adler32(const std::string &bytes) {
    uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        // Reducing after each byte keeps both sums below 65521, so they fit the two 16-bit halves
        // of the result. A single zero byte gives a = 1 and b = 1, hence 0x00010001.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutChunk(std::string *png, const char *type, const std::string &data) {
    // The length counts the data alone, while the checksum covers the four type letters as well.
    PutBigEndian32(png, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    png->append(typed);
    PutBigEndian32(png, Crc32(typed));
}

// A zlib stream of stored deflate blocks.
std::string StoredZlib(const std::string &raw) {
    std::string out = "\x78\x01";
    size_t at = 0;
    // The body runs at least once, because even empty input needs a block marked as last. A
    // block's length field has 16 bits, hence the limit: the 262400 filtered bytes of a 256-pixel
    // image become four blocks of 65535 and a last one of 260.
    do {
        size_t length = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        // The length is repeated inverted, low byte first. For 260 (0x0104) the four bytes are 04
        // 01 FB FE.
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>(~length >> 8 & 0xFF));
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    PutBigEndian32(&out, Adler32(raw));
    return out;
}

// rgba: rows top-down, four bytes a pixel.
std::string Png(int size, const std::string &rgba) {
    std::string header;
    PutBigEndian32(&header, static_cast<uint32_t>(size));
    PutBigEndian32(&header, static_cast<uint32_t>(size));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    std::string filtered;
    for (int row = 0; row < size; ++row) {
        filtered.push_back(0); // filter: none
        filtered.append(rgba, static_cast<size_t>(row) * size * 4, static_cast<size_t>(size) * 4);
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", StoredZlib(filtered));
    PutChunk(&png, "IEND", "");
    return png;
}

// The image at offset: a BITMAPINFOHEADER of a 32-bit square image with the
// doubled height, BGRA rows bottom-up. Empty when it is not one.
std::string IconImageRgba(const std::string &icon, size_t offset, int size) {
    // The bounds test comes first, so the field reads after it stay inside the file. A 32-pixel
    // image must state a height of 64.
    if (offset + 40 > icon.size() || Read32(icon, offset) != 40 ||
        Read32(icon, offset + 4) != static_cast<uint32_t>(size) ||
        Read32(icon, offset + 8) != static_cast<uint32_t>(size * 2) ||
        Read16(icon, offset + 14) != 32 || Read32(icon, offset + 16) != 0)
        return {};
    size_t pixels = offset + 40;
    size_t stride = static_cast<size_t>(size) * 4;
    // Only the colour rows have to be present; whatever follows them in the file is ignored.
    if (pixels + stride * size > icon.size())
        return {};
    std::string rgba(stride * size, '\0');
    for (int row = 0; row < size; ++row) {
        // Row 0 of the result is the last one stored, so for size 32 it comes from stored row 31.
        const char *source = &icon[pixels + (size - 1 - row) * stride];
        char *target = &rgba[row * stride];
        for (int px = 0; px < size; ++px) {
            target[px * 4 + 0] = source[px * 4 + 2];
            target[px * 4 + 1] = source[px * 4 + 1];
            target[px * 4 + 2] = source[px * 4 + 0];
            target[px * 4 + 3] = source[px * 4 + 3];
        }
    }
    return rgba;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bobling_icon_png icon.ico output-directory name\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string icon((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields an empty string and ends here too.
    if (icon.size() < 6 || Read16(icon, 0) != 0 || Read16(icon, 2) != 1) {
        std::fprintf(stderr, "bobling_icon_png: %s is no icon file\n", argv[1]);
        return 1;
    }
    uint32_t count = Read16(icon, 4);
    // Once this holds, the entry reads in the loop stay in range. The sum cannot wrap, since count
    // is at most 65535.
    if (6 + 16 * count > icon.size()) {
        std::fprintf(stderr, "bobling_icon_png: %s is cut short\n", argv[1]);
        return 1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = 6 + 16 * i;
        // The width is a single byte, so 256 is stored as 0.
        int size = static_cast<uint8_t>(icon[entry]);
        if (size == 0)
            size = 256;
        std::string rgba = IconImageRgba(icon, Read32(icon, entry + 12), size);
        // Size is at least 1, so a converted image has bytes and an empty string can only mean
        // failure. PNGs written for earlier entries stay on disk.
        if (rgba.empty()) {
            std::fprintf(stderr, "bobling_icon_png: image %u of %s is no 32-bit bitmap\n", i,
                         argv[1]);
            return 1;
        }
        std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::path directory = std::filesystem::path(argv[2]) / dimensions / "apps";
        std::filesystem::create_directories(directory);
        std::ofstream out(directory / (std::string(argv[3]) + ".png"), std::ios::binary);
        std::string png = Png(size, rgba);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        // A failed open shows up here as well, because writing to an unopened stream sets its
        // error state.
        if (!out) {
            std::fprintf(stderr, "bobling_icon_png: cannot write %s\n", directory.c_str());
            return 1;
        }
    }
    return 0;
}
