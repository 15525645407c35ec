// Generates the text tool's font image and glyph tables from a TrueType font.
//
//   font_generator <regular.ttf> <bold.ttf> <output.cpp> [preview.pgm]
//
// The image is 256 x 256 coverage bytes holding a large proportional font in
// cells 29 texels tall and a small font in cells 12 tall, in fixed rows; the
// six tables give each glyph's cell in texture units. The output is a C++
// source compiled into the program; the preview shows the picture upright.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int imageSize = 256;
constexpr int largeCell = 29;
constexpr int smallCell = 12;
constexpr int gap = 1; // blank texels between cells, so bilinear taps never reach a neighbour

// Codes of the key-cap icons.
constexpr int iconF1 = 1, iconF2 = 2, iconF3 = 3, iconEsc = 4;

const std::string punctuation = "!\"$%'()*,-./:;=?";
const std::string digitsAndSigns = "0123456789_+\\&";
const std::string lower = "abcdefghijklmnopqrstuvwxyz";
const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string icons = {'@', char(iconF1), char(iconF2), char(iconF3), char(iconEsc)};

struct Row {
    bool large;
    int v; // top edge of the row's cells as seen upright, in texels from the bottom
    std::string characters;
};

const std::vector<Row> layout = {
    {true, 256, punctuation},
    {true, 226, digitsAndSigns},
    {true, 196, lower.substr(0, 13)},
    {true, 166, lower.substr(13)},
    {true, 136, upper.substr(0, 11)},
    {true, 106, upper.substr(11, 10)},
    {true, 76, upper.substr(21) + icons},
    {false, 42, punctuation + digitsAndSigns},
    {false, 27, lower},
    {false, 12, upper + icons},
};

// A coverage picture, row 0 at the top.
struct Canvas {
    int width = 0, height = 0;
    std::vector<float> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0.0f) {}
    void Max(int x, int y, float value) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            float &p = pixels[size_t(y) * width + x];
            p = std::max(p, std::min(value, 1.0f));
        }
    }
    float At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

struct Glyph {
    Canvas ink{0, 0};
    int ascent = 0; // rows above the baseline
};

struct FontFace {
    FT_Face face = nullptr;
    int pixelSize = 0;
};

bool LoadGlyph(FontFace &font, unsigned code, Glyph *glyph, int minWidth = 0) {
    if (FT_Load_Char(font.face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return false;
    FT_GlyphSlot slot = font.face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    // The cell spans the advance and the ink, whichever reaches further, so
    // that nothing is clipped and the advance is never shorter than the font's.
    int advance = int(std::lround(slot->advance.x / 64.0));
    int left = std::min(0, slot->bitmap_left);
    int right = std::max(advance, slot->bitmap_left + int(bitmap.width));
    // A very narrow glyph (the apostrophe) is padded evenly to a readable step.
    if (right - left < minWidth) {
        int pad = minWidth - (right - left);
        left -= pad / 2;
        right += pad - pad / 2;
    }
    glyph->ink = Canvas(right - left, int(bitmap.rows));
    glyph->ascent = slot->bitmap_top;
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
            glyph->ink.Max(int(x) + slot->bitmap_left - left, int(y),
                           bitmap.buffer[y * bitmap.pitch + x] / 255.0f);
    return true;
}

// Anti-aliased shapes for the icons: 4 x 4 samples per pixel.
template <typename Inside> void FillShape(Canvas &canvas, Inside inside) {
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
            if (hits)
                canvas.Max(x, y, hits / 16.0f);
        }
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

void Line(Canvas &c, float ax, float ay, float bx, float by, float thickness) {
    FillShape(c, [&](float x, float y) {
        return SegmentDistance(x, y, ax, ay, bx, by) <= thickness / 2;
    });
}

void RectOutline(Canvas &c, float x0, float y0, float x1, float y1, float thickness) {
    Line(c, x0, y0, x1, y0, thickness);
    Line(c, x1, y0, x1, y1, thickness);
    Line(c, x1, y1, x0, y1, thickness);
    Line(c, x0, y1, x0, y0, thickness);
}

// Blits a label centred horizontally with its top at row top.
void Label(Canvas &c, FontFace &font, const std::string &text, int top) {
    std::vector<Glyph> glyphs;
    int width = 0, ascent = 0;
    for (char ch : text) {
        Glyph g;
        if (!LoadGlyph(font, (unsigned char)ch, &g))
            continue;
        width += g.ink.width;
        ascent = std::max(ascent, g.ascent);
        glyphs.push_back(std::move(g));
    }
    int x = (c.width - width) / 2;
    for (const Glyph &g : glyphs) {
        int y0 = top + ascent - g.ascent;
        for (int y = 0; y < g.ink.height; ++y)
            for (int gx = 0; gx < g.ink.width; ++gx)
                c.Max(x + gx, y0 + y, g.ink.At(gx, y));
        x += g.ink.width;
    }
}

// A key cap: an outlined key with its label in the upper half and a symbol
// (left arrow, right arrow, window, cross) in the lower half. Too small for a
// readable label, the key shows its symbol alone.
Glyph MakeIcon(int code, int width, int height, FontFace &label, float line, bool labelled) {
    Glyph icon;
    icon.ink = Canvas(width, height);
    Canvas &c = icon.ink;
    float w = float(width), h = float(height);
    float inset = line / 2 + 0.5f;
    RectOutline(c, inset, inset, w - inset, h - inset, line);
    float cx = w / 2, cy = h / 2, r = w * 0.25f;
    if (labelled) {
        const char *names[] = {"", "F1", "F2", "F3", "Esc"};
        Label(c, label, names[code], int(std::lround(h * 0.12f)));
        cy = h * 0.72f;
        r = std::min(w * 0.28f, h * 0.16f);
    }
    switch (code) {
    case iconF1:
    case iconF2: {
        float dir = code == iconF1 ? -1.0f : 1.0f;
        Line(c, cx - dir * r, cy, cx + dir * r, cy, line);
        Line(c, cx + dir * r, cy, cx + dir * (r - r * 0.7f), cy - r * 0.7f, line);
        Line(c, cx + dir * r, cy, cx + dir * (r - r * 0.7f), cy + r * 0.7f, line);
        break;
    }
    case iconF3:
        RectOutline(c, cx - r, cy - r * 0.8f, cx + r, cy + r * 0.8f, line);
        Line(c, cx - r, cy - r * 0.8f + line, cx + r, cy - r * 0.8f + line, line);
        break;
    case iconEsc:
        Line(c, cx - r * 0.8f, cy - r * 0.8f, cx + r * 0.8f, cy + r * 0.8f, line);
        Line(c, cx - r * 0.8f, cy + r * 0.8f, cx + r * 0.8f, cy - r * 0.8f, line);
        break;
    }
    icon.ascent = 0;
    return icon;
}

struct Tables {
    float u[256] = {}, v[256] = {}, width[256] = {};
};

bool IsIcon(unsigned char ch) {
    return ch >= iconF1 && ch <= iconEsc;
}

// Glyphs of one font at one pixel size; false when a row does not fit.
bool BuildFont(FontFace &regular, FontFace &bold, bool large, std::vector<Glyph> *glyphs,
               int *baseline) {
    int cellHeight = large ? largeCell : smallCell;
    // Large cells keep their first and last rows blank: the character quads
    // sample a little beyond the cell at both ends.
    int usable = large ? cellHeight - 2 : cellHeight;
    glyphs->assign(256, Glyph());
    int ascent = 0, descent = 0;
    for (const Row &row : layout) {
        if (row.large != large)
            continue;
        int rowWidth = gap;
        for (unsigned char ch : row.characters) {
            Glyph &g = (*glyphs)[ch];
            if (IsIcon(ch)) {
                int iconWidth = large ? 23 : 9;
                g = MakeIcon(ch, iconWidth, usable, bold, large ? 1.6f : 1.0f, large);
            } else {
                if (!LoadGlyph(regular, ch, &g, large ? 5 : 3))
                    return false;
                ascent = std::max(ascent, g.ascent);
                descent = std::max(descent, g.ink.height - g.ascent);
            }
            rowWidth += g.ink.width + gap;
        }
        if (rowWidth > imageSize)
            return false;
    }
    if (ascent + descent > usable)
        return false;
    // Centre the tallest extent in the usable rows.
    *baseline = (usable - ascent - descent) / 2 + ascent;
    return true;
}

bool SetSize(FontFace &font, int pixels) {
    font.pixelSize = pixels;
    return FT_Set_Pixel_Sizes(font.face, 0, pixels) == 0;
}

// Largest pixel size at which every row of the font fits.
bool FitFont(FontFace &regular, FontFace &bold, bool large, std::vector<Glyph> *glyphs,
             int *baseline) {
    for (int pixels = large ? 40 : 16; pixels >= 6; --pixels) {
        int labelPixels = large ? 9 : 5;
        if (!SetSize(regular, pixels) || !SetSize(bold, labelPixels))
            return false;
        if (BuildFont(regular, bold, large, glyphs, baseline)) {
            std::fprintf(stderr, "%s font: %d pixels per em\n", large ? "large" : "small", pixels);
            return true;
        }
    }
    return false;
}

void PlaceFont(bool large, const std::vector<Glyph> &glyphs, int baseline, Canvas &picture,
               Tables &tables) {
    int cellTop = large ? 2 : 0; // first inked row below the cell's top edge
    for (const Row &row : layout) {
        if (row.large != large)
            continue;
        int top = imageSize - row.v; // upright picture row of the cell's top edge
        int x = gap;
        for (unsigned char ch : row.characters) {
            const Glyph &g = glyphs[ch];
            int y0 = top + cellTop + (IsIcon(ch) ? 0 : baseline - g.ascent);
            for (int y = 0; y < g.ink.height; ++y)
                for (int gx = 0; gx < g.ink.width; ++gx)
                    picture.Max(x + gx, y0 + y, g.ink.At(gx, y));
            tables.u[ch] = x / 256.0f;
            tables.v[ch] = row.v / 256.0f;
            tables.width[ch] = g.ink.width / 256.0f;
            x += g.ink.width + gap;
        }
    }
}

void WriteTable(std::ofstream &out, const char *name, const float *table) {
    out << "const float " << name << "[256] = {\n";
    for (int i = 0; i < 256; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4ff,", std::round(table[i] * 10000.0f) / 10000.0f);
        out << (i % 8 == 0 ? "    " : " ") << text << (i % 8 == 7 ? "\n" : "");
    }
    out << "};\n\n";
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s regular.ttf bold.ttf output.cpp [preview.pgm]\n", argv[0]);
        return 2;
    }
    FT_Library library;
    FontFace regular, bold;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &regular.face) != 0 ||
        FT_New_Face(library, argv[2], 0, &bold.face) != 0) {
        std::fprintf(stderr, "font_generator: cannot open the fonts\n");
        return 1;
    }

    Canvas picture(imageSize, imageSize);
    Tables large, small;
    std::vector<Glyph> glyphs;
    int baseline = 0;
    if (!FitFont(regular, bold, true, &glyphs, &baseline)) {
        std::fprintf(stderr, "font_generator: the large font does not fit\n");
        return 1;
    }
    PlaceFont(true, glyphs, baseline, picture, large);
    if (!FitFont(regular, bold, false, &glyphs, &baseline)) {
        std::fprintf(stderr, "font_generator: the small font does not fit\n");
        return 1;
    }
    PlaceFont(false, glyphs, baseline, picture, small);

    std::ofstream out(argv[3]);
    out << "// Generated by tools/font/font_generator from DejaVu Sans: do not edit.\n"
           "// Regenerate with the regenerate_font target.\n"
           "#include \"text/textrel_images.h\"\n\n"
           "// clang-format off\n"
           "// Coverage bytes, bottom row first.\n"
           "const unsigned char textrelFontImage[TEXTREL_FONT_SIZE * TEXTREL_FONT_SIZE] = {\n";
    for (int row = 0; row < imageSize; ++row) {
        int y = imageSize - 1 - row; // stored bottom-up
        for (int x = 0; x < imageSize; ++x) {
            int value = int(std::lround(picture.At(x, y) * 255.0f));
            out << (x % 16 == 0 ? "    " : "") << value << "," << (x % 16 == 15 ? "\n" : "");
        }
    }
    out << "};\n\n";
    WriteTable(out, "textrelLargeU", large.u);
    WriteTable(out, "textrelLargeV", large.v);
    WriteTable(out, "textrelLargeWidth", large.width);
    WriteTable(out, "textrelSmallU", small.u);
    WriteTable(out, "textrelSmallV", small.v);
    WriteTable(out, "textrelSmallWidth", small.width);
    if (!out) {
        std::fprintf(stderr, "font_generator: cannot write %s\n", argv[3]);
        return 1;
    }

    if (argc > 4) {
        std::ofstream preview(argv[4], std::ios::binary);
        preview << "P5\n" << imageSize << " " << imageSize << "\n255\n";
        for (float p : picture.pixels)
            preview.put(char(std::lround(p * 255.0f)));
    }
    FT_Done_Face(regular.face);
    FT_Done_Face(bold.face);
    FT_Done_FreeType(library);
    return 0;
}
