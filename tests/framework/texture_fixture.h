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

using test_support::KnownFormat;
using test_support::PixelFormat;
using test_support::RgbFormat;

// The recording objects are members, so they live as long as the test whose ShellState points to
// them. TearDown() clears ShellState before they are destroyed.
class TextureTest : public ::testing::Test {
protected:
    textrel_test::RecordingDevice device;
    textrel_test::RecordingDirectDraw directDraw;
    std::string directory;

    void SetUp() override {
        platform::test::Reset();
        memset(&ShellState, 0, sizeof(ShellState));
        // An emptied table makes the next load enumerate the device's formats again, so no test
        // sees the formats of the one before.
        D3DFEEmptyTextureTable();
        ShellState.directDraw = &directDraw;
        ShellState.device = &device;
        ShellState.driverIndex = 0;
        ShellState.deviceIndex = 0;
        // The order matters: tests expect R5G6B5 at index 1 and A4R4G4B4 at index 3.
        device.textureFormats = {
            KnownFormat(PixelFormat::X1R5G5B5), KnownFormat(PixelFormat::R5G6B5),
            KnownFormat(PixelFormat::A1R5G5B5), KnownFormat(PixelFormat::A4R4G4B4),
            KnownFormat(PixelFormat::X8R8G8B8)};
        // mkdtemp() writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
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
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // string, so a failed write is recorded and the test goes on.
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    std::string Bitmap(const std::string &name, const Picture &picture) {
        return File(name, BmpBytes(picture));
    }

    static std::string Log() { return platform::test::DebugOutput(); }
    static bool Logged(const std::string &text) { return Log().find(text) != std::string::npos; }

    // The cast is unchecked: pass only surfaces that came from directDraw.
    textrel_test::RecordingSurface *Surface(IDirectDrawSurface7 *surface) {
        return static_cast<textrel_test::RecordingSurface *>(surface);
    }
};

} // namespace texture_test
