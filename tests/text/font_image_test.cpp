// The font image and its glyph tables agree: every entry lies on its glyph,
// every glyph fits its cell, and the rows hold the characters they should.
#include "text/textrel_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

bool HasGlyph(int code) {
    if (code >= 1 && code <= 4)
        return true;
    return code >= 33 && code <= 122 && !std::strchr("#<>[]^`", code);
}

int Texels(float value) {
    return static_cast<int>(std::lround(value * 256));
}

int Coverage(int x, int row) {
    return textrelFontImage[row * TEXTREL_FONT_SIZE + x];
}

struct FontTables {
    const char *name;
    const float *u, *v, *width;
    int cellHeight;
    int minWidth, maxWidth;
};

const FontTables fonts[] = {
    {"large", textrelLargeU, textrelLargeV, textrelLargeWidth, 29, 5, 32},
    {"small", textrelSmallU, textrelSmallV, textrelSmallWidth, 12, 3, 9},
};

TEST(FontImage, EveryTableEntryFramesItsGlyphAndNothingElse) {
    for (const FontTables &font : fonts) {
        for (int code = 0; code < 256; ++code) {
            SCOPED_TRACE(std::string(font.name) + " code " + std::to_string(code));
            if (!HasGlyph(code)) {
                EXPECT_EQ(font.u[code], 0.0f);
                EXPECT_EQ(font.v[code], 0.0f);
                EXPECT_EQ(font.width[code], 0.0f);
                continue;
            }
            int left = Texels(font.u[code]), top = Texels(font.v[code]);
            int width = Texels(font.width[code]);
            ASSERT_GE(width, font.minWidth);
            ASSERT_LE(width, font.maxWidth);
            ASSERT_GE(left, 1);
            ASSERT_LE(left + width, TEXTREL_FONT_SIZE - 1);
            ASSERT_LE(top, TEXTREL_FONT_SIZE);
            ASSERT_GE(top - font.cellHeight, 0);

            // The cell lies below v in the bottom-up image.
            int ink = 0;
            for (int row = top - font.cellHeight; row < top; ++row) {
                for (int x = left; x < left + width; ++x)
                    ink += Coverage(x, row);
                // The columns beside the cell stay empty: nothing is cut off
                // and filtering never reaches a neighbour.
                EXPECT_EQ(Coverage(left - 1, row), 0) << "row " << row;
                EXPECT_EQ(Coverage(left + width, row), 0) << "row " << row;
            }
            EXPECT_GT(ink, 255) << "no glyph in the cell";
            if (font.cellHeight == 29) {
                // A character quad starts about a texel into the large cell
                // and ends about a texel below it: the ink must sit inside.
                for (int x = left; x < left + width; ++x) {
                    EXPECT_EQ(Coverage(x, top - 1), 0);
                    EXPECT_EQ(Coverage(x, top - 30), 0);
                }
            }
        }
    }
}

TEST(FontImage, RowsHoldTheirCharacters) {
    struct Row {
        const float *v;
        int texels;
        const char *characters;
    } rows[] = {
        {textrelLargeV, 256, "!\"$%'()*,-./:;=?"},
        {textrelLargeV, 226, "0123456789_+\\&"},
        {textrelLargeV, 196, "abcdefghijklm"},
        {textrelLargeV, 166, "nopqrstuvwxyz"},
        {textrelLargeV, 136, "ABCDEFGHIJK"},
        {textrelLargeV, 106, "LMNOPQRSTU"},
        {textrelLargeV, 76, "VWXYZ@\x01\x02\x03\x04"},
        {textrelSmallV, 42, "!\"$%'()*,-./:;=?0123456789_+\\&"},
        {textrelSmallV, 27, "abcdefghijklmnopqrstuvwxyz"},
        {textrelSmallV, 12, "ABCDEFGHIJKLMNOPQRSTUVWXYZ@\x01\x02\x03\x04"},
    };
    for (const Row &row : rows)
        for (const char *c = row.characters; *c; ++c)
            EXPECT_EQ(Texels(row.v[static_cast<unsigned char>(*c)]), row.texels)
                << "character " << int(static_cast<unsigned char>(*c));
}

TEST(FontImage, TablesAreRoundedToFourDecimals) {
    for (const FontTables &font : fonts)
        for (const float *table : {font.u, font.v, font.width})
            for (int code = 0; code < 256; ++code)
                EXPECT_NEAR(table[code] * 10000, std::round(table[code] * 10000), 1e-3);
}

} // namespace
