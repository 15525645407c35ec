// Frames as 24-bit BMP files: written for looking at and as references, read
// back for comparison.
#pragma once

#include "tests/scene_render/scene_device.h"
#include "tests/support/bitmap_files.h"
#include "tests/support/source_path.h"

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
    texture_test::Picture picture;
    if (!texture_test::ReadBmp(path, &picture))
        return false;
    frame->width = picture.width;
    frame->height = picture.height;
    frame->pixels = texture_test::RgbPixels(picture);
    return true;
}

} // namespace scene_test
