// The step-2 help window drawn by the software device over the rock floor,
// compared with a committed picture of the top of a 640 x 480 frame.
//
// After an understood change of the font, the frames or the rasterizer the
// picture is written again by
//   BOBLING_UPDATE_REFERENCES=1 text_tests --gtest_filter='HelpWindowRender*'
// Each render is also written to the test's working directory
// (help_window_<width>x<height>.bmp) for looking at.
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "platform/testing/test_api.h"
#include "tests/support/bitmap_files.h"
#include "tests/support/software_device.h"
#include "tests/support/source_path.h"
#include "text/textrel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using texture_test::Bgr;
using texture_test::Picture;

const char *stepTitle = "BOBLING Specular Highlights (2 of 5)";
const char *stepText =
    "The water is rendered with Direct3D specular highlights in a single pass, blending "
    "(SRCALPHA, INVSRCALPHA).\n\nNotice, on Quillon, that there is no slowdown for rendering "
    "specular highlights.\n\nAlthough the specular highlights on the boblings are fine, this is "
    "not the desired effect for specular highlights on a transparent object, the water; the "
    "specular colour is being reduced by the alpha value.";

// The compared part of the frame: the help window and the floor around it.
const int referenceWidth = 640;
const int referenceHeight = 200;
// A difference this large in any channel fails at once; smaller ones may
// come from rounding in the rasterizer and must stay rare and small.
const int maxChannelDifference = 24;
const double maxMeanDifference = 0.5;

std::string SourcePath(const std::string &relative) {
    return test_support::SourcePath(__FILE__, "tests/text", relative);
}

class HelpWindowRender : public ::testing::Test, protected test_support::SoftwareDevice {
protected:
    DWORD window = 0;

    void SetUp() override {
        platform::test::Reset();
        test_support::UseRenderingMachine();
        memset(&ShellState, 0, sizeof(ShellState));
        D3DFEEmptyTextureTable();
    }
    void TearDown() override {
        TextrelDeleteAllWindows();
        TextrelRelease();
        for (int i = 0; i < TextureTable.textureCount; ++i)
            TextureTable.textures[i]->Release();
        D3DFEEmptyTextureTable();
        ReleaseDevice();
        memset(&ShellState, 0, sizeof(ShellState));
        platform::test::Reset();
    }

    // Renders the floor and the help window as the scene does at that size.
    Picture Render(DWORD width, DWORD height) {
        Picture frame;
        EXPECT_TRUE(CreateDevice(width, height, false));
        if (!device)
            return frame;
        ShellState.directDraw = directDraw;
        ShellState.device = device;

        IDirectDrawSurface7 *rock = nullptr;
        EXPECT_EQ(D3DFELoadTexture(SourcePath("resources/bmp_rock.bmp").c_str(), 0, &rock), 1);
        EXPECT_EQ(TextrelInit(device, directDraw, width, height), 1);
        window = TextrelCreateDefaultWindow(1.0f, 1.333f, 75, stepTitle, stepText);

        // The floor: the rock modulated by grey 100, as the pond draws it.
        const float w = float(width), h = float(height);
        D3DTLVERTEX quad[4] = {};
        const float corners[4][4] = {{0, 0, 0, 0}, {w, 0, 2, 0}, {0, h, 0, 1.5f}, {w, h, 2, 1.5f}};
        for (int i = 0; i < 4; ++i) {
            quad[i].sx = corners[i][0];
            quad[i].sy = corners[i][1];
            quad[i].sz = 0.9f;
            quad[i].rhw = 1.0f;
            quad[i].color = 0x00646464;
            quad[i].tu = corners[i][2];
            quad[i].tv = corners[i][3];
        }
        device->BeginScene();
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        device->SetTexture(0, rock);
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0);
        device->SetTexture(0, nullptr);
        TextrelDisplayWindow(window);
        device->EndScene();

        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof(locked);
        EXPECT_EQ(target->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
        frame = texture_test::Filled(int(width), int(height), {0, 0, 0});
        for (DWORD y = 0; y < height; ++y) {
            const uint32_t *row = reinterpret_cast<const uint32_t *>(
                static_cast<const uint8_t *>(locked.lpSurface) + y * locked.lPitch);
            for (DWORD x = 0; x < width; ++x)
                frame.At(int(x), int(y)) = {uint8_t(row[x]), uint8_t(row[x] >> 8),
                                            uint8_t(row[x] >> 16)};
        }
        target->Unlock(nullptr);
        texture_test::WriteFile("help_window_" + std::to_string(width) + "x" +
                                    std::to_string(height) + ".bmp",
                                texture_test::BmpBytes(frame));
        return frame;
    }
};

Picture Crop(const Picture &picture, int width, int height) {
    Picture part = texture_test::Filled(width, height, {0, 0, 0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            part.pixels[size_t(y) * width + x] = picture.pixels[size_t(y) * picture.width + x];
    return part;
}

TEST_F(HelpWindowRender, StepTwoHelpMatchesTheReferencePicture) {
    Picture frame = Render(640, 480);
    ASSERT_EQ(frame.width, 640);
    Picture top = Crop(frame, referenceWidth, referenceHeight);
    const std::string reference = SourcePath("tests/text/help_window_step2.bmp");
    if (getenv("BOBLING_UPDATE_REFERENCES")) {
        ASSERT_TRUE(texture_test::WriteFile(reference, texture_test::BmpBytes(top)));
        GTEST_SKIP() << "wrote " << reference;
    }
    Picture expected;
    ASSERT_TRUE(texture_test::ReadBmp(reference, &expected)) << reference;
    ASSERT_EQ(expected.width, referenceWidth);
    ASSERT_EQ(expected.height, referenceHeight);

    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < top.pixels.size(); ++i) {
        const Bgr &a = top.pixels[i], &b = expected.pixels[i];
        for (int d : {a.blue - b.blue, a.green - b.green, a.red - b.red}) {
            worst = std::max(worst, std::abs(d));
            total += std::abs(d);
        }
    }
    EXPECT_LE(worst, maxChannelDifference);
    EXPECT_LE(total / (top.pixels.size() * 3), maxMeanDifference);
}

TEST_F(HelpWindowRender, WindowScalesWithTheScreen) {
    // At twice the size every virtual unit is two pixels: the empty third
    // line of the body is blue window, and just right of the window is rock.
    Picture frame = Render(1280, 960);
    ASSERT_EQ(frame.width, 1280);
    const TextrelWindow &w = textrelWindows[window];
    int emptyLine = int((w.y + 30.1f + 6 + 2.5f * 14.5f) * 2);
    const Bgr inside = frame.At(int((w.x + w.width / 2) * 2), emptyLine);
    const Bgr outside = frame.At(int((w.x + w.width + 4) * 2), emptyLine);
    EXPECT_GT(inside.blue, inside.red + 80);
    EXPECT_LT(outside.blue, outside.red + 10);
}

} // namespace
