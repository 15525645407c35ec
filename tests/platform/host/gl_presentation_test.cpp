// A window's picture composed by GL from a texture equals the processor's
// composition pixel for pixel: menu strip at the display's scale, emulated
// modes with bars, menu overlays on top. And a window shows it, or says it
// cannot.
#include "platform/host/composition.h"
#include "platform/host/gl_context.h"
#include "platform/host/gl_presentation.h"
#include "platform/host/host.h"
#include "platform/window_test_support.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::host::ClientPixels;
using platform::host::MenuOverlay;
using platform::host::WindowLayers;

// A picture of distinct colours, so that a pixel taken from the wrong place
// shows.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    Picture(int w, int h, uint32_t seed) : pixels(static_cast<size_t>(w) * h), width(w), height(h) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (seed + static_cast<uint32_t>(i) * 0x00030507u) & 0x00FFFFFFu;
    }
    ClientPixels View() { return ClientPixels{pixels.data(), width, height, width}; }
};

// The picture as the GL renderer keeps a target: red in R, row 0 on top.
GLuint TextureOf(const Picture &picture) {
    std::vector<uint8_t> rgba;
    for (uint32_t pixel : picture.pixels)
        rgba.insert(rgba.end(),
                    {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                     static_cast<uint8_t>(pixel), 0xFF});
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    // Left with its default mipmapped filter: the presentation must not
    // depend on the texture's own sampling state.
    return texture;
}

// The drawable's back buffer as X8R8G8B8, top row first.
std::vector<uint32_t> ReadBackBuffer(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t *from = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            pixels[static_cast<size_t>(y) * width + x] =
                uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
        }
    return pixels;
}

struct OverlayPlace {
    int x, y, width, height;
};

struct CompositionCase {
    const char *name;
    bool emulated;
    int scale;
    int clientWidth, clientHeight;
    int stripHeight;
    int outputWidth, outputHeight;
    std::vector<OverlayPlace> overlays;
};

void PrintTo(const CompositionCase &test, std::ostream *out) {
    *out << test.name;
}

// The process's context on a GL window of the output's size.
class GlComposition : public ::testing::TestWithParam<CompositionCase> {
protected:
    void SetUp() override {
        platform::test::Reset();
        const char *failure = nullptr;
        ASSERT_TRUE(platform::host::MakeGlContextCurrent(nullptr, &failure)) << failure;
        const CompositionCase &test = GetParam();
        window_ = SDL_CreateWindow("composition", 0, 0, test.outputWidth, test.outputHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        ASSERT_TRUE(platform::host::MakeGlContextCurrentOn(window_, &failure)) << failure;
    }
    void TearDown() override {
        if (window_ == nullptr)
            return;
        platform::host::LeaveGlWindow(window_);
        SDL_DestroyWindow(window_);
    }

    SDL_Window *window_ = nullptr;
};

TEST_P(GlComposition, EqualsTheProcessorsPixelForPixel) {
    const CompositionCase &test = GetParam();
    Picture client(test.clientWidth, test.clientHeight, 0x102030);
    Picture strip(test.clientWidth, test.stripHeight, 0x804020);
    std::vector<MenuOverlay> overlays;
    for (const OverlayPlace &place : test.overlays) {
        Picture pixels(place.width, place.height, 0x40A0F0 + place.x);
        overlays.push_back(MenuOverlay{pixels.pixels, place.x, place.y, place.width, place.height});
    }
    WindowLayers layers;
    layers.client = client.View();
    layers.menuStrip = strip.View();
    layers.overlays = &overlays;
    layers.emulated = test.emulated;
    layers.scale = test.scale;

    Picture expected(test.outputWidth, test.outputHeight, 0xDEAD);
    platform::host::Compositor().Compose(layers, expected.View());

    GLuint texture = TextureOf(client);
    const char *failure = nullptr;
    ASSERT_TRUE(platform::host::ComposeWithGl(
        layers, platform::host::GlPicture{texture, client.width, client.height}, test.outputWidth,
        test.outputHeight, &failure))
        << failure;
    std::vector<uint32_t> composed = ReadBackBuffer(test.outputWidth, test.outputHeight);
    glDeleteTextures(1, &texture);

    int differing = 0;
    for (int y = 0; y < test.outputHeight; ++y)
        for (int x = 0; x < test.outputWidth; ++x) {
            const size_t at = static_cast<size_t>(y) * test.outputWidth + x;
            if (composed[at] != expected.pixels[at] && ++differing <= 5)
                ADD_FAILURE() << "output pixel " << x << "," << y << ": GL " << std::hex
                              << composed[at] << ", processor " << expected.pixels[at];
        }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, GlComposition,
    ::testing::Values(
        // The overlay covers part of the strip and of the client.
        CompositionCase{"WindowAtScale1", false, 1, 7, 5, 2, 7, 7, {{2, 1, 3, 3}}},
        CompositionCase{"WindowAtScale2", false, 2, 7, 5, 2, 14, 14, {{2, 1, 3, 3}}},
        // Wider than the mode: bars left and right, 13 / 4 output pixels a
        // program pixel; the overlay reaches past the picture's edge.
        CompositionCase{"EmulatedWithBarsBeside", true, 1, 4, 4, 3, 19, 13, {{2, 0, 3, 2}}},
        CompositionCase{"EmulatedWithBarsAbove", true, 1, 5, 3, 0, 16, 12, {}},
        // Smaller than the mode: program pixels dropped on both axes.
        CompositionCase{"EmulatedShrunk", true, 1, 37, 29, 0, 20, 15, {{30, 25, 10, 10}}},
        // Products beyond a float's exact integers: 4001 output columns
        // over 16007 program pixels.
        CompositionCase{"EmulatedLarge", true, 1, 16007, 16, 0, 4001, 4, {}}),
    [](const ::testing::TestParamInfo<CompositionCase> &info) { return info.param.name; });

// A window made while the context exists shows the picture by GL and counts
// it; one made without GL refuses, and the caller shows its client pixels.
class GlPresentedWindow : public test_support::SmallWindowTest {
protected:
    void SetUp() override {
        platform::test::Reset();
        glCapable_ = platform::host::MakeGlContextCurrent();
        SmallWindowTest::SetUp();
    }
    bool glCapable_ = false;
};

TEST_F(GlPresentedWindow, ShowsThePictureAndCountsIt) {
    ASSERT_TRUE(glCapable_);
    ASSERT_TRUE(platform::host::MakeGlContextCurrent());
    Picture picture(100, 80, 0x123456);
    GLuint texture = TextureOf(picture);
    const uint64_t before = platform::host::PresentationCount();
    EXPECT_TRUE(platform::host::PresentWindowFromTexture(window, texture, 100, 80));
    EXPECT_EQ(platform::host::PresentationCount(), before + 1);
    // Offscreen there is no refresh to wait for.
    EXPECT_FALSE(platform::host::SwapWaitsForVerticalBlank(window));
    // The processor path still shows the same window.
    platform::host::PresentWindow(window);
    EXPECT_EQ(platform::host::PresentationCount(), before + 2);
    ASSERT_TRUE(platform::host::MakeGlContextCurrent());
    glDeleteTextures(1, &texture);
}

TEST_F(GlPresentedWindow, RefusesWithoutAPicture) {
    const uint64_t before = platform::host::PresentationCount();
    EXPECT_FALSE(platform::host::PresentWindowFromTexture(window, 0, 100, 80));
    EXPECT_FALSE(platform::host::PresentWindowFromTexture(nullptr, 1, 100, 80));
    EXPECT_EQ(platform::host::PresentationCount(), before);
}

} // namespace
