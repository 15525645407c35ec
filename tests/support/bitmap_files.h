// Small BMP files for the loader's tests, written into a temporary directory,
// and 24-bit BMP files read back (references, captures).
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace texture_test {

// Holds pictures in memory top row first and converts them to and from BMP bytes, whose rows run
// bottom first and are padded to four bytes. BmpBytes builds the file's bytes and WriteFile stores
// them; ReadBmp goes the other way, for 24-bit files only. Pixel members follow the file's blue,
// green, red order, and RgbPixels repacks them into integers for comparison.
struct Bgr {
    uint8_t blue, green, red;
};

// A picture given top row first, as a reader sees it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Bgr> pixels;
    // No bounds check: x and y must lie inside the picture. At width 4, (1, 2) is pixel 9.
    Bgr &At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Picture Filled(int width, int height, Bgr colour) {
    return Picture{width, height, std::vector<Bgr>(static_cast<size_t>(width) * height, colour)};
}

// Appends the low bytes of value, lowest first, as BMP fields are stored: 54 in 4 bytes gives 54,
// 0, 0, 0.
inline void Put(std::vector<uint8_t> &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The bytes of a bottom-up BMP file; bitCount 24 or 32 stores the picture,
// 8 stores the green bytes as indices into a grey palette.
inline std::vector<uint8_t> BmpBytes(const Picture &picture, int bitCount = 24) {
    // Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
    // bytes.
    const uint32_t stride = ((picture.width * bitCount + 31) / 32) * 4;
    // At 8 bits the palette has 256 entries of 4 bytes, which moves the pixels from offset 54 to
    // 1078.
    const uint32_t paletteBytes = bitCount <= 8 ? (1u << bitCount) * 4 : 0;
    const uint32_t offset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put(out, offset + stride * picture.height, 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, 40, 4);
    Put(out, static_cast<uint32_t>(picture.width), 4);
    // A positive height marks the rows as bottom-up, matching the loop below.
    Put(out, static_cast<uint32_t>(picture.height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(bitCount), 2);
    Put(out, 0, 4);
    Put(out, stride * picture.height, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    // Entry i has blue, green and red all equal to i, so a green byte stored as an index shows as
    // that grey.
    for (uint32_t i = 0; i < paletteBytes / 4; ++i)
        Put(out, i * 0x010101u, 4);
    for (int y = picture.height - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (int x = 0; x < picture.width; ++x) {
            const Bgr &p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            if (bitCount >= 24) {
                out.push_back(p.blue);
                out.push_back(p.green);
                out.push_back(p.red);
                if (bitCount == 32)
                    out.push_back(0);
            } else if (bitCount == 8) {
                out.push_back(p.green);
            }
        }
        // Zero-fills the row up to the stride, counted from where this row began.
        out.resize(rowStart + stride, 0);
    }
    return out;
}

inline bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also reports data
    // that failed to flush.
    return std::fclose(file) == 0 && ok;
}

// Reads a 24-bit bottom-up BMP file; false when the file is not one.
inline bool ReadBmp(const std::string &path, Picture *picture) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    // A file that could not be opened leaves bytes empty and is refused here. The 54-byte minimum
    // keeps the header reads below in range.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24)
        return false;
    auto read32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    uint32_t offset = read32(10);
    int width = int(read32(18)), height = int(read32(22));
    // Top-down files have a negative height and are refused too. The upper limits keep the size
    // arithmetic small.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return false;
    size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    if (offset + stride * size_t(height) > bytes.size())
        return false;
    *picture = Filled(width, height, {0, 0, 0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Picture row 0 is the last one stored: with height 3, y = 0 reads stored row 2.
            const uint8_t *p = &bytes[offset + size_t(height - 1 - y) * stride + size_t(x) * 3];
            picture->At(x, y) = {p[0], p[1], p[2]};
        }
    return true;
}

// The picture's pixels as 0x00RRGGBB, top row first.
inline std::vector<uint32_t> RgbPixels(const Picture &picture) {
    std::vector<uint32_t> pixels;
    pixels.reserve(picture.pixels.size());
    for (const Bgr &p : picture.pixels)
        pixels.push_back(uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue);
    return pixels;
}

} // namespace texture_test
