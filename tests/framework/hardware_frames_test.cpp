// The program's frames on the HAL device stay on the GPU: a window's blit
// and a full-screen flip show them from there without reading anything back,
// and a capture still sees the frame.
#include "framework/kalvex.h"
#include "framework/render.h"
#include "platform/d3d/gl/renderer.h"
#include "platform/host/host.h"
#include "tests/framework/direct3d_fixture.h"
#include "tests/support/scoped_environment.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::d3d::gl::ReadBacksSoFar;

// Each frame draws the left half in its own colour over the framework's
// clear; colours whose channels are all or nothing, which a 16-bit mode
// keeps.
constexpr D3DCOLOR kClearColour = 0x0000FF;
constexpr D3DCOLOR kFrameColours[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0xFF00FF};

D3DCOLOR FrameColour(int frame) {
    return kFrameColours[(frame - 1) % 4];
}

void DrawLeftHalf(int frame) {
    const float width = (float)ShellState.modes[ShellState.driverIndex][ShellState.modeIndex].width;
    const float height =
        (float)ShellState.modes[ShellState.driverIndex][ShellState.modeIndex].height;
    const float right = ShellState.fullScreen ? width / 2 : (float)ShellState.windowWidth / 2;
    const float bottom = ShellState.fullScreen ? height : (float)ShellState.windowHeight;
    const D3DCOLOR colour = 0xFF000000 | FrameColour(frame);
    D3DTLVERTEX quad[4] = {{0, 0, 0.5f, 1, colour, 0, 0, 0},
                           {right, 0, 0.5f, 1, colour, 0, 0, 0},
                           {0, bottom, 0.5f, 1, colour, 0, 0, 0},
                           {right, bottom, 0.5f, 1, colour, 0, 0, 0}};
    IDirect3DDevice7 *device = ShellState.device;
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
}

// The pixel (x, y) of a 24-bit bottom-up BMP file as 0xRRGGBB; 0xFFFFFFFF
// when the file is not there or too short.
uint32_t BmpPixel(const std::string &path, int width, int height, int x, int y) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(file)), {});
    const size_t at = 54 + (size_t)3 * ((size_t)(height - 1 - y) * width + x);
    if (bmp.size() < at + 3)
        return 0xFFFFFFFF;
    return (uint32_t)bmp[at + 2] << 16 | (uint32_t)bmp[at + 1] << 8 | bmp[at];
}

class HardwareFramesTest : public Direct3DTest {
protected:
    // Start-up's choice with the HAL device, in a window or full screen in
    // the driver's default (16-bit) mode.
    void PrepareOnHal(int fullScreen) {
        Prepare();
        const int driver = ShellState.driverIndex;
        int hal = -1;
        for (int i = 0; i < ShellState.deviceCount[driver]; i++)
            if (strcmp(ShellState.devices[driver][i].name, "Direct3D HAL") == 0)
                hal = i;
        ASSERT_GE(hal, 0) << "no HAL device with BOBLING_HARDWARE_DEVICES=1";
        ASSERT_TRUE(platform::host::WindowShowsGlPictures(ShellState.window));
        ShellState.deviceIndex = hal;
        ShellState.fullScreen = fullScreen;
        ShellState.clearTarget = 1;
        ShellState.clearColour = kClearColour;
        fake_app::Get().onFrame = DrawLeftHalf;
    }

    // What the window shows at a point of its output (0xRRGGBB).
    static uint32_t Shown(int x, int y) {
        uint32_t colour = 0xFFFFFFFF;
        EXPECT_TRUE(platform::test::GlWindowPixel(ShellState.window, x, y, &colour));
        return colour;
    }

    // The first frame builds what the GPU keeps; the next ones must then
    // neither read anything back nor miss the screen.
    void RenderFramesWithoutReadBack(int frames) {
        ASSERT_TRUE(D3DFERender());
        const uint64_t readBacks = ReadBacksSoFar();
        const uint64_t presentations = platform::host::PresentationCount();
        for (int frame = 1; frame < frames; frame++)
            ASSERT_TRUE(D3DFERender());
        EXPECT_EQ(ReadBacksSoFar(), readBacks) << "frames shown without a read-back";
        EXPECT_EQ(platform::host::PresentationCount(), presentations + (uint64_t)frames - 1);
    }

    // Captures the next frame into a fresh directory: the capture's pixel at
    // (x, y) of the mode's or window's picture.
    static uint32_t CapturedPixelOfNextFrame(int width, int height, int x, int y) {
        char pattern[] = "/tmp/hardware_framesXXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        snprintf(ShellState.captureDirectory, sizeof(ShellState.captureDirectory), "%s/", pattern);
        ShellState.captureFrame = ShellState.frameCount;
        EXPECT_TRUE(D3DFERender());
        const uint32_t pixel =
            BmpPixel(std::string(pattern) + "/Screen00.bmp", width, height, x, y);
        const std::string command = std::string("rm -rf '") + pattern + "'";
        EXPECT_EQ(system(command.c_str()), 0);
        return pixel;
    }

    test_support::ScopedEnvironment hardwareDevices_{"BOBLING_HARDWARE_DEVICES", "1"};
};

TEST_F(HardwareFramesTest, AWindowShowsItsFramesFromTheGpu) {
    PrepareOnHal(0);
    ASSERT_TRUE(Initialise());
    RenderFramesWithoutReadBack(5);
    const HWND window = ShellState.window;
    const int strip = platform::test::MenuStripHeight(window);
    EXPECT_EQ(Shown(100, strip + 100), FrameColour(5)) << "the last frame's left half";
    EXPECT_EQ(Shown(500, strip + 400), kClearColour);

    // A capture reads the frame back from the GPU.
    EXPECT_EQ(CapturedPixelOfNextFrame(640, 480, 100, 100), FrameColour(6));
    EXPECT_EQ(CapturedPixelOfNextFrame(640, 480, 500, 400), kClearColour);
    D3DFEReleaseAll();
}

TEST_F(HardwareFramesTest, AFullScreenFlipShowsTheFrameFromTheGpu) {
    PrepareOnHal(1);
    ASSERT_TRUE(Initialise());
    RenderFramesWithoutReadBack(5);
    int width = 0, height = 0;
    ASSERT_TRUE(platform::test::GlWindowOutputSize(ShellState.window, &width, &height));
    // The emulated mode fills the output with its aspect kept. The offscreen
    // driver's drawable keeps the window's first size (640x480 and the menu
    // bar): points inside it.
    EXPECT_EQ(Shown(width / 4, height / 2), FrameColour(5));
    EXPECT_EQ(Shown(width * 9 / 16, height / 2), kClearColour);
    // The flips' pictures are swapped with the refresh, without vertical sync
    // at once.
    EXPECT_EQ(platform::host::SwapIntervalAskedFor(ShellState.window), 1);
    ShellState.vsync = 0;
    ASSERT_TRUE(D3DFERender());
    EXPECT_EQ(platform::host::SwapIntervalAskedFor(ShellState.window), 0);

    // A 16-bit capture keeps the top 5 bits of red and blue, 6 of green.
    EXPECT_EQ(CapturedPixelOfNextFrame(640, 480, 100, 100), FrameColour(7) & 0xF8FCF8);
    EXPECT_EQ(CapturedPixelOfNextFrame(640, 480, 500, 400), kClearColour & 0xF8FCF8);
    D3DFEReleaseAll();
}

} // namespace
