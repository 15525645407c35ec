// Mutation fuzzing of texture loading from bitmap files: valid 24-bit BMPs
// are damaged (bytes flipped, header fields set to extreme values, the file
// cut or extended) and loaded, opaque and translucent, through LoadImageA and
// D3DFELoadTexture. Built with the unit tests, it runs under AddressSanitizer
// in the sanitizer build, where a read past a bitmap's pixels stops it.
//
//   bitmap_load_fuzz [iterations] [seed]
//
// Deterministic for a given seed; the iteration count bounds its time.
#include "framework/shell_state.h"
#include "framework/texture_formats.h"
#include "platform/testing/test_api.h"
#include "tests/support/bitmap_files.h"
#include "tests/support/pixel_formats.h"
#include "tests/text/recording_device.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

using test_support::KnownFormat;
using test_support::PixelFormat;
using texture_test::BmpBytes;
using texture_test::Filled;
using texture_test::Picture;

// Header offsets worth aiming at: size, data offset, header size, width,
// height, planes, bit count, compression, image size, colours used.
const size_t headerFields[] = {2, 10, 14, 18, 22, 26, 28, 30, 34, 46};
const uint32_t extremes[] = {0,          1,          2,          3,         24,
                             32,         255,        0x7FFF,     0xFFFF,    0x10000,
                             0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFF00};

std::vector<std::vector<uint8_t>> Seeds() {
    std::vector<std::vector<uint8_t>> seeds;
    const int sizes[][2] = {{1, 1}, {3, 5}, {16, 2}, {7, 7}};
    for (const auto &size : sizes) {
        Picture picture = Filled(size[0], size[1], {10, 20, 30});
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29)};
        seeds.push_back(BmpBytes(picture));
    }
    return seeds;
}

void Mutate(std::vector<uint8_t> &bytes, std::mt19937 &random) {
    int mutations = 1 + int(random() % 4);
    for (int m = 0; m < mutations; ++m) {
        switch (random() % 5) {
        case 0: // flip a byte
            if (!bytes.empty())
                bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
            break;
        case 1: { // an extreme value in a header field
            size_t at = headerFields[random() % std::size(headerFields)];
            uint32_t value = extremes[random() % std::size(extremes)];
            for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
                bytes[at + i] = uint8_t(value >> (8 * i));
            break;
        }
        case 2: // cut the file
            bytes.resize(random() % (bytes.size() + 1));
            break;
        case 3: // extend it
            bytes.resize(bytes.size() + random() % 64, uint8_t(random()));
            break;
        default: // a 16-bit field such as planes or bit count
            if (bytes.size() > 29) {
                size_t at = random() % 2 ? 26 : 28;
                uint16_t value = uint16_t(extremes[random() % std::size(extremes)]);
                bytes[at] = uint8_t(value);
                bytes[at + 1] = uint8_t(value >> 8);
            }
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    const long iterations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;

    char pattern[] = "/tmp/bobling_fuzz_XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) {
        std::fprintf(stderr, "bitmap_load_fuzz: no working directory\n");
        return 1;
    }
    platform::test::Reset();

    textrel_test::RecordingDevice device;
    device.textureFormats = {KnownFormat(PixelFormat::R5G6B5), KnownFormat(PixelFormat::A4R4G4B4)};
    std::mt19937 random(seed);
    const std::vector<std::vector<uint8_t>> seeds = Seeds();
    long loaded = 0;
    for (long i = 0; i < iterations; ++i) {
        textrel_test::RecordingDirectDraw directDraw;
        memset(&ShellState, 0, sizeof(ShellState));
        D3DFEEmptyTextureTable();
        ShellState.directDraw = &directDraw;
        ShellState.device = &device;
        platform::test::ClearDebugOutput();

        std::vector<uint8_t> main = seeds[random() % seeds.size()];
        std::vector<uint8_t> alpha = main;
        Mutate(main, random);
        if (random() % 2)
            Mutate(alpha, random);
        texture_test::WriteFile("fuzz.bmp", main);
        texture_test::WriteFile("tfuzz.bmp", alpha);

        IDirectDrawSurface7 *texture = nullptr;
        int translucent = int(random() % 2);
        int result = D3DFELoadTexture("fuzz.bmp", translucent, &texture);
        const std::string &log = platform::test::DebugOutput();
        // A load either succeeds holding exactly its texture, or fails with a
        // log line and holds nothing.
        bool consistent = result ? texture != nullptr && !directDraw.AllReleased()
                                 : texture == nullptr && directDraw.AllReleased();
        if (!consistent || log.empty()) {
            std::fprintf(stdout, "iteration %ld (seed %u): result %d, log:\n%s\n", i, seed, result,
                         log.c_str());
            return 1;
        }
        if (result) {
            ++loaded;
            texture->Release();
        }
    }
    std::fprintf(stdout, "bitmap_load_fuzz: %ld loads, %ld accepted\n", iterations, loaded);
    std::string command = std::string("rm -rf '") + pattern + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
