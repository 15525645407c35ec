// Texture tests load real bitmap files and resources through the stand-in's
// LoadImageA into a recording DirectDraw object and device set into ShellState.
#pragma once

#include "framework/shell_state.h"
#include "framework/texture_formats.h"
#include "platform/testing/test_api.h"
#include "tests/support/bitmap_files.h"
#include "tests/support/pixel_formats.h"
#include "tests/text/recording_device.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace texture_test {

using test_support::RgbFormat;

inline DDPIXELFORMAT X1R5G5B5() {
    return RgbFormat(16, 0x7C00, 0x03E0, 0x001F);
}
inline DDPIXELFORMAT R5G6B5() {
    return RgbFormat(16, 0xF800, 0x07E0, 0x001F);
}
inline DDPIXELFORMAT A1R5G5B5() {
    return RgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
}
inline DDPIXELFORMAT A4R4G4B4() {
    return RgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
}
inline DDPIXELFORMAT X8R8G8B8() {
    return RgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
}
inline DDPIXELFORMAT A8R8G8B8() {
    return RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
}

class TextureTest : public ::testing::Test {
protected:
    textrel_test::RecordingDevice device;
    textrel_test::RecordingDirectDraw directDraw;
    std::string directory;

    void SetUp() override {
        platform::test::Reset();
        memset(&ShellState, 0, sizeof(ShellState));
        D3DFEEmptyTextureTable();
        ShellState.directDraw = &directDraw;
        ShellState.device = &device;
        ShellState.driverIndex = 0;
        ShellState.deviceIndex = 0;
        device.textureFormats = {X1R5G5B5(), R5G6B5(), A1R5G5B5(), A4R4G4B4(), X8R8G8B8()};
        char pattern[] = "/tmp/bobling_textures_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + directory + "'";
        EXPECT_EQ(system(command.c_str()), 0);
        memset(&ShellState, 0, sizeof(ShellState));
        D3DFEEmptyTextureTable();
        platform::test::Reset();
    }

    // Writes a bitmap file into the test's directory and returns its path.
    std::string File(const std::string &name, const std::vector<uint8_t> &bytes) {
        std::string path = directory + "/" + name;
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    std::string Bitmap(const std::string &name, const Picture &picture) {
        return File(name, BmpBytes(picture));
    }

    static std::string Log() { return platform::test::DebugOutput(); }
    static bool Logged(const std::string &text) { return Log().find(text) != std::string::npos; }

    textrel_test::RecordingSurface *Surface(IDirectDrawSurface7 *surface) {
        return static_cast<textrel_test::RecordingSurface *>(surface);
    }
};

} // namespace texture_test
