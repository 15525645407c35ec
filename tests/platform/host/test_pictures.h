// Pictures for the tests of what a window shows: X8R8G8B8 pixels, top row
// first, written as rows of letters, of one colour, or of distinct colours;
// what an SDL surface holds; and a small window on a fresh machine to show
// them on.
#pragma once

#include "platform/host/composition.h"
#include "platform/window_test_support.h"

#include <SDL.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace host_test {

struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    Picture(int w, int h, uint32_t fill = 0xDEADBEEF)
        : pixels(static_cast<size_t>(w) * h, fill), width(w), height(h) {}
    // One letter per pixel; '.' is black.
    explicit Picture(const std::vector<std::string> &rows)
        : Picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = Colour(rows[y][x]);
    }
    // Colours that differ from pixel to pixel (from `seed` on), so that a
    // pixel taken from the wrong place shows.
    static Picture Distinct(int w, int h, uint32_t seed) {
        Picture picture(w, h);
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = (seed + static_cast<uint32_t>(i) * 0x00030507u) & 0x00FFFFFFu;
        return picture;
    }

    static uint32_t Colour(char letter) { return letter == '.' ? 0u : 0x010101u * letter; }
    platform::host::ClientPixels View() {
        return platform::host::ClientPixels{pixels.data(), width, height, width};
    }
    // The pixels as letters; '?' where a pixel is none of them.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows(static_cast<size_t>(height), std::string(width, '?'));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
                for (char letter : std::string(".abcdefmnoxyz"))
                    if (Colour(letter) == pixel)
                        rows[y][x] = letter;
            }
        return rows;
    }
};

// The colour (0xRRGGBB) of a surface's pixel, whatever its format.
inline uint32_t SurfacePixel(SDL_Surface *surface, int x, int y) {
    const auto *row = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

// All of them, top row first.
inline std::vector<uint32_t> SurfacePixels(SDL_Surface *surface) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            pixels.push_back(SurfacePixel(surface, x, y));
    return pixels;
}

// A framework-style window of 100 x 80 on a fresh machine (the GL context,
// if one exists, stays), and its end.
inline HWND FreshWindow(test_support::RecordingWindow *recorder) {
    platform::test::Reset();
    return test_support::CreateRecordingWindow(recorder, 0x80CE0000, 100, 80);
}

inline void EndWindow(HWND window) {
    if (window)
        DestroyWindow(window);
    test_support::CurrentRecorder() = nullptr;
    platform::test::Reset();
}

} // namespace host_test
