// A window's picture composed by GL from a texture equals the processor's
// composition pixel for pixel: menu strip at the display's scale, emulated
// modes with bars, menu overlays on top. And a window shows it, or says it
// cannot.
#include "platform/host/composition.h"
#include "platform/host/gl_context.h"
#include "platform/host/gl_presentation.h"
#include "platform/host/host.h"
#include "tests/platform/host/test_pictures.h"
#include "tests/support/scoped_environment.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using host_test::Picture;
using platform::host::ClientPixels;
using platform::host::MenuOverlay;
using platform::host::WindowLayers;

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
    // The texture, when larger or smaller than the client, and the texel
    // at client pixel (0, 0).
    int pictureWidth = 0, pictureHeight = 0;
    int left = 0, top = 0;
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
    Picture picture =
        Picture::Distinct(test.pictureWidth ? test.pictureWidth : test.clientWidth,
                          test.pictureHeight ? test.pictureHeight : test.clientHeight, 0x102030);
    // What the client pixels hold: the picture's part under them, black
    // beyond it.
    Picture client(test.clientWidth, test.clientHeight, 0);
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x) {
            const int px = x + test.left, py = y + test.top;
            client.pixels[static_cast<size_t>(y) * client.width + x] =
                px >= 0 && py >= 0 && px < picture.width && py < picture.height
                    ? picture.pixels[static_cast<size_t>(py) * picture.width + px]
                    : 0;
        }
    Picture strip = Picture::Distinct(test.clientWidth, test.stripHeight, 0x804020);
    std::vector<MenuOverlay> overlays;
    for (const OverlayPlace &place : test.overlays) {
        Picture pixels = Picture::Distinct(place.width, place.height, 0x40A0F0 + place.x);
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

    GLuint texture = TextureOf(picture);
    const char *failure = nullptr;
    ASSERT_TRUE(platform::host::ComposeWithGl(
        layers,
        platform::host::GlPicture{texture, picture.width, picture.height, test.left, test.top},
        test.outputWidth, test.outputHeight, &failure))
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
        // A window shows the part of the primary under it, and black where it
        // reaches beyond the primary.
        CompositionCase{"WindowOverALargerPicture", false, 1, 7, 5, 2, 7, 7, {}, 12, 9, 3, 2},
        CompositionCase{"WindowBeyondThePicture", false, 2, 7, 5, 2, 14, 14, {}, 6, 4, -2, 3},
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

struct WindowCase {
    const char *name;
    int displayScale;
    bool emulated;
};

void PrintTo(const WindowCase &test, std::ostream *out) {
    *out << test.name;
}

// A window with a menu bar, made to show GL pictures.
class GlPresentedWindow : public ::testing::TestWithParam<WindowCase> {
protected:
    test_support::ScopedEnvironment glWindows_{"BOBLING_HARDWARE_DEVICES", "1"};
    void SetUp() override {
        platform::test::Reset();
        platform::host::SetDisplayScaleForTesting(GetParam().displayScale);
        ASSERT_TRUE(platform::host::MakeGlContextCurrent());
        // The offscreen driver's GL drawable keeps the size it was made
        // with: a window for an emulated mode is made as large as the
        // offscreen monitor (a frameless pop-up) rather than resized to it.
        window = GetParam().emulated
                     ? test_support::CreateRecordingWindow(&recorder, WS_POPUP, 1024, 768)
                     : test_support::CreateRecordingWindow(&recorder, 0x80CE0000, 100, 80);
        ASSERT_NE(window, nullptr);
        HMENU menu = CreateMenu();
        AppendMenuA(menu, MF_STRING, 1, "&File");
        SetMenu(window, menu);
        ShowWindow(window, SW_SHOW);
    }
    void TearDown() override { host_test::EndWindow(window); }

    test_support::RecordingWindow recorder;
    HWND window = nullptr;
};

// The picture shown by GL equals the one the processor puts on the window's
// surface: the same output size, strip, scale, bars and overlay.
TEST_P(GlPresentedWindow, ShowsWhatTheProcessorShows) {
    if (GetParam().emulated)
        platform::host::SetEmulatedMode(window, 160, 90);
    ClientPixels client = platform::host::WindowClientPixels(window);
    Picture picture = Picture::Distinct(client.width, client.height, 0x123456);
    for (int y = 0; y < client.height; ++y)
        std::copy_n(&picture.pixels[static_cast<size_t>(y) * picture.width], client.width,
                    client.pixels + static_cast<size_t>(y) * client.pitch);
    Picture box = Picture::Distinct(12, 9, 0x0A0B0C);
    platform::host::SetMenuOverlays(window, {MenuOverlay{box.pixels, 3, 5, 12, 9}});
    SDL_Window *sdl = SDL_GetWindowFromID(platform::host::SdlIdOfWindow(window));
    ASSERT_TRUE(platform::host::WindowShowsGlPictures(window));

    const uint64_t before = platform::host::PresentationCount();
    platform::host::PresentWindow(window);
    SDL_Surface *surface = SDL_GetWindowSurface(sdl);
    ASSERT_NE(surface, nullptr);
    ASSERT_GT(platform::host::MenuBarPixels(window).height, 0);

    ASSERT_TRUE(platform::host::MakeGlContextCurrent());
    GLuint texture = TextureOf(picture);
    ASSERT_TRUE(
        platform::host::PresentWindowFromTexture(window, texture, picture.width, picture.height));
    EXPECT_EQ(platform::host::PresentationCount(), before + 2);
    // Offscreen there is no refresh to wait for.
    EXPECT_FALSE(platform::host::SwapWaitsForVerticalBlank(window));
    // The offscreen driver's window is a pbuffer: the swap leaves the
    // picture in place.
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(sdl, &width, &height);
    ASSERT_EQ(width, surface->w);
    ASSERT_EQ(height, surface->h);
    EXPECT_TRUE(ReadBackBuffer(width, height) == host_test::SurfacePixels(surface));
    glDeleteTextures(1, &texture);
}

INSTANTIATE_TEST_SUITE_P(Presentations, GlPresentedWindow,
                         ::testing::Values(WindowCase{"Window", 1, false},
                                           WindowCase{"ScaledWindow", 2, false},
                                           WindowCase{"EmulatedMode", 1, true}),
                         [](const ::testing::TestParamInfo<WindowCase> &info) {
                             return info.param.name;
                         });

// A fresh machine without a GL context, and a window made on it.
HWND WindowWithoutContext(test_support::RecordingWindow *recorder, bool makeContextFirst) {
    platform::test::Reset();
    platform::host::DestroyGlContext();
    if (makeContextFirst) {
        EXPECT_TRUE(platform::host::MakeGlContextCurrent());
    }
    return host_test::FreshWindow(recorder);
}

// Windows take GL's pixel format (and its cost) where the host's OpenGL
// draws for the program, asked before the window is made; "0" loads no GL.
TEST(GlWindows, AreMadeWhereTheHostsOpenGlDrawsForTheProgram) {
    platform::host::GlContextInfo host;
    ASSERT_TRUE(platform::host::MakeGlContextCurrent(&host));
    const bool gpu = !host.software;
    struct Case {
        bool contextFirst;
        const char *hardwareDevices;
        bool showsGl;
        bool contextMade;
    };
    for (const Case &test : {Case{false, nullptr, gpu, true}, Case{true, nullptr, gpu, true},
                             Case{false, "1", true, true}, Case{false, "0", false, false},
                             Case{true, "0", false, true}}) {
        test_support::ScopedEnvironment setting("BOBLING_HARDWARE_DEVICES", test.hardwareDevices);
        test_support::RecordingWindow recorder;
        HWND window = WindowWithoutContext(&recorder, test.contextFirst);
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(std::string("context first ") + (test.contextFirst ? "yes" : "no") +
                     ", BOBLING_HARDWARE_DEVICES " +
                     (test.hardwareDevices ? test.hardwareDevices : "unset"));
        EXPECT_EQ(platform::host::WindowShowsGlPictures(window), test.showsGl);
        EXPECT_EQ(platform::host::GlContextExists(), test.contextMade);
        host_test::EndWindow(window);
    }
}

// A window made without GL, or no picture: the caller is told to show its
// client pixels, and nothing is counted.
TEST(GlPresentation, IsRefusedWithoutAGlWindowOrAPicture) {
    test_support::ScopedEnvironment setting("BOBLING_HARDWARE_DEVICES", "0");
    test_support::RecordingWindow recorder;
    HWND window = WindowWithoutContext(&recorder, false);
    ASSERT_NE(window, nullptr);
    const uint64_t before = platform::host::PresentationCount();
    EXPECT_FALSE(platform::host::PresentWindowFromTexture(window, 1, 100, 80));
    ASSERT_TRUE(platform::host::MakeGlContextCurrent());
    EXPECT_FALSE(platform::host::PresentWindowFromTexture(window, 0, 100, 80));
    EXPECT_FALSE(platform::host::PresentWindowFromTexture(nullptr, 1, 100, 80));
    EXPECT_EQ(platform::host::PresentationCount(), before);
    host_test::EndWindow(window);
}

} // namespace
