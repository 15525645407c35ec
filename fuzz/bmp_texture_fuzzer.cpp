// BMP texture loading: the input's first byte chooses an opaque or a
// translucent load and where the alpha file ("t" + name) is cut from the
// rest; the files go through LoadImageA and D3DFELoadTexture into a device
// offering one 16-bit opaque and one 16-bit translucent format.
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "platform/testing/test_api.h"
#include "tests/support/pixel_formats.h"
#include "tests/text/recording_device.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void WriteFile(const char *name, const uint8_t *data, size_t size) {
    FILE *file = std::fopen(name, "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static textrel_test::RecordingDevice *device = [] {
        char pattern[] = "/tmp/bobling_bmp_fuzz_XXXXXX";
        if (!mkdtemp(pattern) || chdir(pattern) != 0)
            std::abort();
        platform::test::Reset();
        auto *made = new textrel_test::RecordingDevice;
        made->textureFormats = {test_support::RgbFormat(16, 0xF800, 0x07E0, 0x001F),
                                test_support::RgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000)};
        return made;
    }();
    if (size < 1)
        return 0;
    const bool translucent = data[0] & 1;
    // The alpha file: the same as the picture, or the input's tail.
    size_t split = size;
    if (data[0] & 2)
        split = 1 + (size - 1) * (data[0] >> 2) / 63;
    WriteFile("fuzz.bmp", data + 1, split - 1);
    if (split < size)
        WriteFile("tfuzz.bmp", data + split, size - split);
    else
        WriteFile("tfuzz.bmp", data + 1, size - 1);

    textrel_test::RecordingDirectDraw directDraw;
    memset(&ShellState, 0, sizeof(ShellState));
    D3DFEEmptyTextureTable();
    ShellState.directDraw = &directDraw;
    ShellState.device = device;
    platform::test::ClearDebugOutput();
    IDirectDrawSurface7 *texture = nullptr;
    int result = D3DFELoadTexture("fuzz.bmp", translucent, &texture);
    // A load either holds exactly its texture or fails, holding nothing,
    // with a log line.
    bool consistent = result ? texture != nullptr && !directDraw.AllReleased()
                             : texture == nullptr && directDraw.AllReleased() &&
                                   !platform::test::DebugOutput().empty();
    if (!consistent)
        std::abort();
    if (texture)
        texture->Release();
    D3DFEEmptyTextureTable();
    return 0;
}
