/*
 * Measures and draws single lines of text, through SDL_ttf when a font file opens and with a
 * built-in bitmap font otherwise. MeasureText and DrawText both get the font from Font(), so they
 * agree on which one is in use. That choice is made once and kept in g_font until UseFontFiles
 * resets it. Drawing writes straight into the caller's pixels, whose pitch is counted in pixels,
 * not bytes.
 */
#include "platform/host/text.h"
#include "platform/host/fallback_font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace platform::host {
namespace {

// The desktop's user-interface font: DejaVu Sans at the pixel height of a
// classic menu and dialog font.
const std::vector<std::string> kFontPaths = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
constexpr int kFontPixelSize = 12;

struct FontDeleter {
    void operator()(TTF_Font *font) const { TTF_CloseFont(font); }
};

// A null font with `tried` set means the built-in font; with `tried` clear, nothing has been
// opened yet.
struct FontState {
    std::vector<std::string> paths = kFontPaths;
    std::unique_ptr<TTF_Font, FontDeleter> font;
    bool tried = false;
};
FontState g_font;

// The system font, opened on first use; without one, text is drawn with the
// built-in font and the log says so once.
TTF_Font *Font() {
    if (g_font.tried)
        return g_font.font.get();
    // Set before the attempt, so that a failure is remembered too and the files are not tried
    // again for each line of text.
    g_font.tried = true;
    // TTF_Init counts its calls, so it is skipped when the library is already running.
    if (TTF_WasInit() || TTF_Init() == 0) {
        for (const std::string &path : g_font.paths) {
            g_font.font.reset(TTF_OpenFont(path.c_str(), kFontPixelSize));
            if (g_font.font)
                return g_font.font.get();
        }
    }
    std::string tried;
    for (const std::string &path : g_font.paths)
        tried += (tried.empty() ? "" : ", ") + path;
    std::fprintf(stderr, "bobling: no font could be opened (%s); menus use a built-in font\n",
                 tried.c_str());
    return nullptr;
}

// Program text is ANSI; the font library takes UTF-8. The upper half is
// taken as Latin-1.
std::string Utf8FromAnsi(const std::string &text) {
    std::string utf8;
    for (unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Two bytes carry the upper two and lower six bits: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The built-in font's set pixels in the colour, without blending; other
// characters than printable ASCII show as '?'.
void DrawFallbackText(const ClientPixels &target, int x, int y, const std::string &text,
                      uint32_t rgb, const RECT &clip) {
    // The clip is cut down to the target here, and the tests in the loops then keep each write
    // inside the buffer.
    int left = std::max({0, static_cast<int>(clip.left)});
    int top = std::max({0, static_cast<int>(clip.top)});
    int right = std::min({target.width, static_cast<int>(clip.right)});
    int bottom = std::min({target.height, static_cast<int>(clip.bottom)});
    for (size_t i = 0; i < text.size(); ++i) {
        // Through unsigned char, as a plain char may be negative above 0x7F.
        int code = static_cast<unsigned char>(text[i]);
        if (code < kFallbackFirstCharacter || code >= kFallbackFirstCharacter + kFallbackGlyphCount)
            code = '?';
        const uint8_t *glyph = kFallbackGlyphs[code - kFallbackFirstCharacter];
        int cellLeft = x + static_cast<int>(i) * kFallbackCellWidth;
        for (int row = 0; row < kFallbackCellHeight; ++row) {
            int pixelY = y + row;
            if (pixelY < top || pixelY >= bottom)
                continue;
            for (int column = 0; column < kFallbackCellWidth; ++column) {
                int pixelX = cellLeft + column;
                // The highest bit of a row is its leftmost pixel.
                if ((glyph[row] & (0x80 >> column)) && pixelX >= left && pixelX < right)
                    target.pixels[static_cast<size_t>(pixelY) * target.pitch + pixelX] =
                        rgb & 0xFFFFFF;
            }
        }
    }
}

} // namespace

void UseFontFiles(const std::vector<std::string> &paths) {
    // Replacing the whole state closes the open font, restores the default paths and lets the next
    // use try again.
    g_font = FontState{};
    if (!paths.empty())
        g_font.paths = paths;
}

void MeasureText(const std::string &text, int *width, int *height) {
    TTF_Font *font = Font();
    // The built-in font has one fixed cell per byte of text, the same step DrawFallbackText
    // advances by.
    if (!font) {
        *width = kFallbackCellWidth * static_cast<int>(text.size());
        *height = kFallbackCellHeight;
        return;
    }
    int w = 0, h = 0;
    // A line that cannot be measured gets width 0 but still the font's height.
    if (TTF_SizeUTF8(font, Utf8FromAnsi(text).c_str(), &w, &h) != 0)
        w = h = 0;
    // Descenders may reach a row below the font's nominal height; the
    // extent covers every row the text draws.
    *width = w;
    *height = std::max(h, TTF_FontHeight(font));
}

void DrawText(const ClientPixels &target, int x, int y, const std::string &text, uint32_t rgb,
              const RECT &clip) {
    if (text.empty() || !target.pixels)
        return;
    TTF_Font *font = Font();
    if (!font) {
        DrawFallbackText(target, x, y, text, rgb, clip);
        return;
    }
    // The glyphs' own colour is not used: the blending reads just their alpha.
    SDL_Color white{255, 255, 255, 255};
    // The glyphs' coverage, blended below in the wanted colour.
    SDL_Surface *rendered = TTF_RenderUTF8_Blended(font, Utf8FromAnsi(text).c_str(), white);
    if (!rendered)
        return;
    // Fixes the layout to 32 bits with alpha in the top byte, which the shift by 24 below relies
    // on.
    SDL_Surface *glyphs = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!glyphs)
        return;
    // Including x and y in the bounds keeps column - x and row - y from going negative when the
    // text starts left of or above the clip.
    int left = std::max({0, static_cast<int>(clip.left), x});
    int top = std::max({0, static_cast<int>(clip.top), y});
    int right = std::min({target.width, static_cast<int>(clip.right), x + glyphs->w});
    int bottom = std::min({target.height, static_cast<int>(clip.bottom), y + glyphs->h});
    const uint32_t colour[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
    for (int row = top; row < bottom; ++row) {
        // The surface's pitch is in bytes, so the row is found on a byte pointer before the cast.
        const auto *source = reinterpret_cast<const uint32_t *>(
            static_cast<const uint8_t *>(glyphs->pixels) + (row - y) * glyphs->pitch);
        uint32_t *destination = target.pixels + static_cast<size_t>(row) * target.pitch;
        for (int column = left; column < right; ++column) {
            uint32_t coverage = source[column - x] >> 24;
            // Pixels the glyphs don't touch keep their full old value, top byte included.
            if (coverage == 0)
                continue;
            uint32_t under = destination[column];
            uint32_t blended = 0;
            for (int channel = 0; channel < 3; ++channel) {
                int shift = 16 - 8 * channel;
                uint32_t old = (under >> shift) & 0xFF;
                // Adding 127 rounds to nearest: 200 over 101 at coverage 128 is 38427 / 255, about
                // 150.7, and gives 151.
                uint32_t value = (colour[channel] * coverage + old * (255 - coverage) + 127) / 255;
                blended |= value << shift;
            }
            // The top byte ends up zero, as in the built-in font's pixels.
            destination[column] = blended;
        }
    }
    SDL_FreeSurface(glyphs);
}

} // namespace platform::host
