// What a window shows: the menu strip over the client pixels in a window, the
// client scaled with bars in an emulated mode, menu overlays on top; and the
// composed picture reaching the window's own surface.
#include "platform/host/composition.h"
#include "platform/host/host.h"
#include "platform/host/window.h"
#include "tests/platform/host/test_pictures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using host_test::Picture;
using platform::host::ClientPixels;
using platform::host::Compositor;
using platform::host::MenuOverlay;
using platform::host::WindowLayers;

MenuOverlay Overlay(int x, int y, const std::vector<std::string> &rows) {
    Picture picture(rows);
    return MenuOverlay{picture.pixels, x, y, picture.width, picture.height};
}

std::vector<std::string> Compose(WindowLayers layers, int outputWidth, int outputHeight) {
    Picture output(outputWidth, outputHeight);
    Compositor().Compose(layers, output.View());
    return output.Rows();
}

TEST(Composition, WindowShowsTheStripOverTheClientAndBlackBeyond) {
    Picture strip({"mmm"});
    Picture client({"abc", "def"});
    std::vector<MenuOverlay> overlays{Overlay(3, 2, {"xy", "zx"})};
    WindowLayers layers{client.View(), strip.View(), &overlays, false};
    // The output is larger than the window's layers (a resize not yet taken
    // up): the rest is black; the overlay is cut at the output's edge.
    EXPECT_EQ(Compose(layers, 4, 5), (std::vector<std::string>{
                                         "mmm.",
                                         "abc.",
                                         "defx",
                                         "...z",
                                         "....",
                                     }));
    // Without a menu the client starts at the top.
    WindowLayers bare{client.View(), ClientPixels{}, nullptr, false};
    EXPECT_EQ(Compose(bare, 3, 2), (std::vector<std::string>{"abc", "def"}));
}

// On a desktop twice as dense every layer pixel, the overlays' too, is a
// 2x2 block.
TEST(Composition, WindowAtScaleTwoMagnifiesEveryLayer) {
    Picture strip({"mm"});
    Picture client({"ab"});
    std::vector<MenuOverlay> overlays{Overlay(1, 1, {"x"})};
    WindowLayers layers{client.View(), strip.View(), &overlays, false, 2};
    EXPECT_EQ(Compose(layers, 5, 5), (std::vector<std::string>{
                                         "mmmm.",
                                         "mmmm.",
                                         "aaxx.",
                                         "aaxx.",
                                         ".....",
                                     }));
}

TEST(Composition, EmulatedModeScalesTheClientBetweenBars) {
    struct Case {
        const char *what;
        std::vector<std::string> client;
        int outputWidth, outputHeight;
        std::vector<std::string> expected;
    } cases[] = {
        {"twice the size, bars left and right",
         {"ab", "cd"},
         8,
         4,
         {"..aabb..", "..aabb..", "..ccdd..", "..ccdd.."}},
        // Three pixels over four: each output pixel takes the source pixel
        // under its centre, so the middle one is doubled, not the first.
        {"a third wider, bars above and below", {"abc"}, 4, 3, {"....", "abbc", "...."}},
        {"smaller than the mode", {"abcd", "efmn"}, 2, 1, {"fn"}},
        // The mode of the desktop's height: rows copied as they are.
        {"the same height, bars left and right", {"ab", "cd"}, 6, 2, {"..ab..", "..cd.."}},
        {"the same size", {"abc", "def"}, 3, 2, {"abc", "def"}},
    };
    for (Case &c : cases) {
        Picture client(c.client);
        WindowLayers layers{client.View(), ClientPixels{}, nullptr, true};
        EXPECT_EQ(Compose(layers, c.outputWidth, c.outputHeight), c.expected) << c.what;
    }
}

TEST(Composition, EmulatedModeScalesTheOverlaysWithThePictureAndHidesTheStrip) {
    Picture strip({"mm"});
    Picture client({"ab", "cd"});
    // The second overlay is short of pixels and is left out.
    std::vector<MenuOverlay> overlays{Overlay(1, 1, {"x"}), MenuOverlay{{0xFF}, 0, 0, 2, 2}};
    WindowLayers layers{client.View(), strip.View(), &overlays, true};
    EXPECT_EQ(Compose(layers, 8, 4), (std::vector<std::string>{
                                         "..aabb..",
                                         "..aabb..",
                                         "..ccxx..",
                                         "..ccxx..",
                                     }));
}

// A presentation's update writes the client pixels band by band while they
// are composed, the bands perhaps on several threads and in any order: every
// client row gets the new picture, shown or not, and the output is what
// composing the finished client gives.
TEST(Composition, AnUpdateWritesTheWholeClientAndShowsWhatItWrote) {
    struct Case {
        const char *what;
        bool emulated;
        int outputWidth, outputHeight;
    } cases[] = {
        {"an emulated mode magnified, bars left and right", true, 10, 100},
        {"an emulated mode shrunk: rows that no output row shows", true, 3, 17},
        {"an emulated mode at its own size", true, 3, 40},
        {"a window under its menu strip, cut at the output's bottom", false, 4, 30},
        {"an output too small to show anything", false, 0, 0},
    };
    constexpr int kHeight = 40; // more rows than a band
    const std::string letters = "abcdefmnoxyz";
    std::vector<std::string> rows;
    for (int y = 0; y < kHeight; ++y)
        rows.push_back(std::string(3, letters[static_cast<size_t>(y) % letters.size()]));
    rows[7][1] = 'x';
    Picture picture(rows);

    struct Writer {
        Picture *picture;
        static void WriteRows(void *context, const ClientPixels &client, int top, int bottom) {
            const Picture &from = *static_cast<const Writer *>(context)->picture;
            for (int y = top; y < bottom; ++y)
                std::memcpy(client.pixels + static_cast<size_t>(y) * client.pitch,
                            from.pixels.data() + static_cast<size_t>(y) * from.width,
                            static_cast<size_t>(from.width) * sizeof(uint32_t));
        }
        // Last part first, as threads that take them late might.
        static void Backwards(void (*job)(void *, int), void *context, int parts) {
            for (int part = parts - 1; part >= 0; --part)
                job(context, part);
        }
    } writer{&picture};

    for (const Case &c : cases) {
        for (auto *runner :
             {&Writer::Backwards, static_cast<decltype(&Writer::Backwards)>(nullptr)}) {
            Picture strip({"mmm"});
            Picture client(3, kHeight, Picture::Colour('.'));
            WindowLayers layers{client.View(), strip.View(), nullptr, c.emulated};
            platform::host::ClientUpdate update;
            update.writeRows = Writer::WriteRows;
            update.context = &writer;
            update.runInParts = runner;
            Picture output(c.outputWidth, c.outputHeight);
            Compositor().Compose(layers, output.View(), &update);

            EXPECT_EQ(client.Rows(), picture.Rows()) << c.what;
            WindowLayers finished{picture.View(), strip.View(), nullptr, c.emulated};
            EXPECT_EQ(output.Rows(), Compose(finished, c.outputWidth, c.outputHeight)) << c.what;
        }
    }
}

// A window surface in another format (a 16-bit display, another byte order)
// gets the same picture converted; black stays black.
TEST(Composition, SurfacesOfOtherFormatsGetThePictureConverted) {
    Picture client({"ab"});
    client.pixels[0] = 0xFF0000;
    client.pixels[1] = 0x00FF00;
    WindowLayers layers{client.View(), ClientPixels{}, nullptr, false};
    for (Uint32 format :
         {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_ABGR8888}) {
        SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, format);
        ASSERT_NE(surface, nullptr);
        ASSERT_TRUE(Compositor().ComposeInto(layers, surface));
        const char *name = SDL_GetPixelFormatName(format);
        EXPECT_EQ(host_test::SurfacePixel(surface, 0, 0), 0xFF0000u) << name;
        EXPECT_EQ(host_test::SurfacePixel(surface, 1, 0), 0x00FF00u) << name;
        EXPECT_EQ(host_test::SurfacePixel(surface, 2, 0), 0u) << name;
        EXPECT_EQ(host_test::SurfacePixel(surface, 0, 1), 0u) << name;
        SDL_FreeSurface(surface);
    }
}

// The window's own surface shows the composed picture after a presentation.
TEST(Composition, PresentationReachesTheWindowSurface) {
    test_support::RecordingWindow recorder;
    HWND window = host_test::FreshWindow(&recorder);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    ClientPixels client = platform::host::WindowClientPixels(window);
    ASSERT_GT(client.width, 10);
    client.pixels[3 * client.pitch + 5] = 0x123456;
    client.pixels[(client.height - 1) * client.pitch + client.width - 1] = 0x654321;
    platform::host::PresentWindow(window);

    SDL_Surface *surface =
        SDL_GetWindowSurface(SDL_GetWindowFromID(platform::host::SdlIdOfWindow(window)));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, client.width);
    ASSERT_EQ(surface->h, client.height);
    EXPECT_EQ(host_test::SurfacePixel(surface, 5, 3), 0x123456u);
    EXPECT_EQ(host_test::SurfacePixel(surface, client.width - 1, client.height - 1), 0x654321u);
    host_test::EndWindow(window);
}

} // namespace
