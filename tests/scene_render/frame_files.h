// Frames as 24-bit BMP files: written for looking at and as references, read
// back for comparison.
#pragma once

#include "tests/scene_render/scene_device.h"
<<<<<<< HEAD
#include "tests/support/source_path.h"
#include "tests/support/bitmap_files.h"
=======
#include "tests/support/bitmap_files.h"
>>>>>>> 51155d001c4613ed7a37742049df81422fa84391

#include <fstream>
#include <iterator>
#include <string>

namespace scene_test {

inline std::string SourcePath(const std::string &relative) {
    return test_support::SourcePath(__FILE__, "tests/scene_render", relative);
}

inline bool WriteFrame(const std::string &path, const Frame &frame) {
    texture_test::Picture picture = texture_test::Filled(frame.width, frame.height, {0, 0, 0});
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            uint32_t p = frame.At(x, y);
            picture.At(x, y) = {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)};
        }
    return texture_test::WriteFile(path, texture_test::BmpBytes(picture));
}

// Reads a 24-bit bottom-up BMP; false when the file is not one.
inline bool ReadFrame(const std::string &path, Frame *frame) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24)
        return false;
    auto read32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    uint32_t offset = read32(10);
    int width = int(read32(18)), height = int(read32(22));
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return false;
    size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    if (offset + stride * size_t(height) > bytes.size())
        return false;
    frame->width = width;
    frame->height = height;
    frame->pixels.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = &bytes[offset + size_t(height - 1 - y) * stride + size_t(x) * 3];
            frame->pixels[size_t(y) * width + x] =
                uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    return true;
}

} // namespace scene_test
