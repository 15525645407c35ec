#include "platform/host/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace platform::host {
namespace {

// The desktop's user-interface font: DejaVu Sans at the pixel height of a
// classic menu and dialog font.
constexpr const char *kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
constexpr int kFontPixelSize = 12;
// Used for sizes when no font can be opened, so layout still works.
constexpr int kFallbackCharWidth = 7;
constexpr int kFallbackHeight = 14;

struct FontDeleter {
    void operator()(TTF_Font *font) const { TTF_CloseFont(font); }
};

TTF_Font *Font() {
    static std::unique_ptr<TTF_Font, FontDeleter> font;
    static bool tried = false;
    if (tried)
        return font.get();
    tried = true;
    if (!TTF_WasInit() && TTF_Init() != 0)
        return nullptr;
    for (const char *path : kFontPaths) {
        font.reset(TTF_OpenFont(path, kFontPixelSize));
        if (font)
            break;
    }
    return font.get();
}

// Program text is ANSI; the font library takes UTF-8. The upper half is
// taken as Latin-1.
std::string Utf8FromAnsi(const std::string &text) {
    std::string utf8;
    for (unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

} // namespace

void MeasureText(const std::string &text, int *width, int *height) {
    TTF_Font *font = Font();
    if (!font) {
        *width = kFallbackCharWidth * static_cast<int>(text.size());
        *height = kFallbackHeight;
        return;
    }
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, Utf8FromAnsi(text).c_str(), &w, &h) != 0)
        w = h = 0;
    // Descenders may reach a row below the font's nominal height; the
    // extent covers every row the text draws.
    *width = w;
    *height = std::max(h, TTF_FontHeight(font));
}

void DrawText(const ClientPixels &target, int x, int y, const std::string &text, uint32_t rgb,
              const RECT &clip) {
    TTF_Font *font = Font();
    if (!font || text.empty() || !target.pixels)
        return;
    SDL_Color white{255, 255, 255, 255};
    // The glyphs' coverage, blended below in the wanted colour.
    SDL_Surface *rendered = TTF_RenderUTF8_Blended(font, Utf8FromAnsi(text).c_str(), white);
    if (!rendered)
        return;
    SDL_Surface *glyphs = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!glyphs)
        return;
    int left = std::max({0, static_cast<int>(clip.left), x});
    int top = std::max({0, static_cast<int>(clip.top), y});
    int right = std::min({target.width, static_cast<int>(clip.right), x + glyphs->w});
    int bottom = std::min({target.height, static_cast<int>(clip.bottom), y + glyphs->h});
    const uint32_t colour[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
    for (int row = top; row < bottom; ++row) {
        const auto *source = reinterpret_cast<const uint32_t *>(
            static_cast<const uint8_t *>(glyphs->pixels) + (row - y) * glyphs->pitch);
        uint32_t *destination = target.pixels + static_cast<size_t>(row) * target.pitch;
        for (int column = left; column < right; ++column) {
            uint32_t coverage = source[column - x] >> 24;
            if (coverage == 0)
                continue;
            uint32_t under = destination[column];
            uint32_t blended = 0;
            for (int channel = 0; channel < 3; ++channel) {
                int shift = 16 - 8 * channel;
                uint32_t old = (under >> shift) & 0xFF;
                uint32_t value = (colour[channel] * coverage + old * (255 - coverage) + 127) / 255;
                blended |= value << shift;
            }
            destination[column] = blended;
        }
    }
    SDL_FreeSurface(glyphs);
}

} // namespace platform::host
