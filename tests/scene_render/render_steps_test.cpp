// Whole frames of the scene drawn on a fixed clock by the software device and
// by the HAL device (OpenGL): what each step changes on screen, transparency,
// and the committed pictures, which are the software device's.
//
// After an understood change of the scene, the text tool or the rasterizer the
// pictures are written again by the one command
//   BOBLING_UPDATE_REFERENCES=1 scene_render_tests
//       --gtest_filter='*SceneSteps.*Reference*/Rasterizer'
// Each step's frame is also written to the test's working directory
// (scene_step<N>.bmp, and opengl_scene_step<N>.bmp from the HAL device) for
// looking at.
#include "tests/scene_render/frame_files.h"
#include "tests/support/psnr.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace scene_test {
namespace {

const DWORD kWidth = 320;
const DWORD kHeight = 240;

int Channel(uint32_t pixel, int shift) {
    return int((pixel >> shift) & 0xFF);
}

// The largest channel difference between two pixels.
int PixelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
    return most;
}

// Light that frame `brighter` adds over `base`, summed over every pixel and channel.
long AddedLight(const Frame &brighter, const Frame &base) {
    long sum = 0;
    for (size_t i = 0; i < base.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::max(0, Channel(brighter.pixels[i], shift) - Channel(base.pixels[i], shift));
    return sum;
}

class SceneSteps : public SceneDeviceTest,
                   public ::testing::WithParamInterface<platform::DeviceRenderer> {
protected:
    void SetUp() override {
        SceneDeviceTest::SetUp();
        if (OnOpenGl())
            deviceGuid = IID_IDirect3DHALDevice;
        g_scene.boblingCount = 5;
        g_scene.transparency = 1;
        g_scene.helpShown = 0;
        ASSERT_TRUE(StartView(kWidth, kHeight));
    }

    static bool OnOpenGl() { return GetParam() == platform::DeviceRenderer::OpenGL; }

    Frame Step(int step) {
        g_scene.step = step;
        BOOL drawn = FALSE;
        Frame frame = Render(&drawn);
        EXPECT_TRUE(drawn) << "step " << step;
        return frame;
    }
};

INSTANTIATE_TEST_SUITE_P(Renderers, SceneSteps,
                         ::testing::Values(platform::DeviceRenderer::Rasterizer,
                                           platform::DeviceRenderer::OpenGL),
                         [](const auto &info) {
                             return info.param == platform::DeviceRenderer::OpenGL ? "OpenGL"
                                                                                   : "Rasterizer";
                         });

TEST_P(SceneSteps, StepOneHasNoSpecularThatStepTwoAdds) {
    Frame plain = Step(1);
    Frame lit = Step(2);
    // Specular only ever adds light; step 1 is step 2 without it.
    int darker = 0, highlighted = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i)
        for (int shift : {0, 8, 16}) {
            int added = Channel(lit.pixels[i], shift) - Channel(plain.pixels[i], shift);
            darker += added < -1;
            highlighted += added > 40;
        }
    EXPECT_EQ(darker, 0);
    EXPECT_GT(highlighted, 100);
}

TEST_P(SceneSteps, WaterHighlightOfStepTwoIsWeakerThanOfStepsThreeAndFour) {
    Frame none = Step(1);
    long reduced = AddedLight(Step(2), none);
    long unpremultiplied = AddedLight(Step(3), none);
    long corrected = AddedLight(Step(4), none);
    EXPECT_LT(reduced, corrected);
    EXPECT_LT(reduced, unpremultiplied);
    // Step 3 adds the unpremultiplied diffuse too, so it is brightest.
    EXPECT_LT(corrected, unpremultiplied);
}

TEST_P(SceneSteps, TitleStateDrawsLikeStepFiveButForTheHelpWindow) {
    Frame title = Step(0);
    Frame five = Step(5);
    EXPECT_EQ(title.pixels, five.pixels);

    // Where step 5's window covers the scene (the larger of the two windows).
    g_scene.helpShown = 1;
    Frame fiveHelped = Step(5);
    int right = -1, bottom = -1;
    for (int y = 0; y < five.height; ++y)
        for (int x = 0; x < five.width; ++x)
            if (fiveHelped.At(x, y) != five.At(x, y)) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, 0);
    ASSERT_LT(bottom, five.height / 2);

    // The two windows differ in their text; nothing else differs.
    Frame titleHelped = Step(0);
    int inside = 0, outside = 0;
    for (int y = 0; y < five.height; ++y)
        for (int x = 0; x < five.width; ++x)
            if (titleHelped.At(x, y) != fiveHelped.At(x, y))
                (x <= right && y <= bottom ? inside : outside)++;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_P(SceneSteps, TwoPassStepsGiveTheHighlightAtFullStrengthLikeStepFour) {
    // Premultiplied diffuse plus specular in one pass, or the same specular
    // added in a second pass: the same picture but for rounding and saturation.
    Frame four = Step(4);
    Frame five = Step(5);
    long total = 0;
    for (size_t i = 0; i < four.pixels.size(); ++i)
        total += PixelDifference(four.pixels[i], five.pixels[i]);
    EXPECT_LT(double(total) / four.pixels.size(), 2.0);
}

TEST_P(SceneSteps, WithoutTransparencyTheWaterHidesTheFloorInEveryStep) {
    IDirectDrawSurface7 *rock = g_scene.rockTexture;
    // The middle of the screen is water over the floor.
    auto FloorShowsThrough = [&](int step) {
        g_scene.rockTexture = rock;
        Frame textured = Step(step);
        g_scene.rockTexture = nullptr;
        Frame plain = Step(step);
        g_scene.rockTexture = rock;
        int differing = 0;
        for (int y = int(kHeight) / 2 - 8; y < int(kHeight) / 2 + 8; ++y)
            for (int x = int(kWidth) / 2 - 8; x < int(kWidth) / 2 + 8; ++x)
                differing += textured.At(x, y) != plain.At(x, y);
        return differing;
    };
    for (int step = 0; step < SCENE_STEP_COUNT; ++step) {
        g_scene.transparency = 1;
        EXPECT_GT(FloorShowsThrough(step), 0) << "step " << step << " transparent";
        g_scene.transparency = 0;
        EXPECT_EQ(FloorShowsThrough(step), 0) << "step " << step << " opaque";
    }
}

TEST_P(SceneSteps, EveryStepMatchesItsReferencePicture) {
    // Rounding in the rasterizer may move a few channels a little; a larger
    // difference anywhere is a change of the picture.
    const int maxChannelDifference = 24;
    const double maxMeanDifference = 0.5;
    // The GPU rounds and samples its own way: the picture must stay close to
    // the software device's as a whole.
    const double minOpenGlPsnr = 40.0;
    g_scene.helpShown = 1;
    const bool update = getenv("BOBLING_UPDATE_REFERENCES") != nullptr;
    if (update && OnOpenGl())
        GTEST_SKIP() << "the reference pictures are the software device's";
    for (int step = 0; step < SCENE_STEP_COUNT; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Frame frame = Step(step);
        const std::string name = "scene_step" + std::to_string(step) + ".bmp";
        WriteFrame((OnOpenGl() ? "opengl_" : "") + name, frame);
        const std::string reference = SourcePath("tests/scene_render/" + name);
        if (update) {
            ASSERT_TRUE(WriteFrame(reference, frame)) << reference;
            continue;
        }
        Frame expected;
        ASSERT_TRUE(ReadFrame(reference, &expected)) << reference;
        ASSERT_EQ(expected.width, frame.width);
        ASSERT_EQ(expected.height, frame.height);
        if (OnOpenGl()) {
            EXPECT_GE(test_support::Psnr(frame.pixels, expected.pixels), minOpenGlPsnr);
            continue;
        }
        long total = 0;
        int worst = 0;
        for (size_t i = 0; i < frame.pixels.size(); ++i) {
            int difference = PixelDifference(frame.pixels[i], expected.pixels[i]);
            total += difference;
            worst = std::max(worst, difference);
        }
        EXPECT_LE(worst, maxChannelDifference);
        EXPECT_LE(double(total) / frame.pixels.size(), maxMeanDifference);
    }
    if (update)
        GTEST_SKIP() << "wrote the reference pictures";
}

} // namespace
} // namespace scene_test
