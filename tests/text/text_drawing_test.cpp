/*
 * Checks the geometry, textures and device states that the text tool produces for window frames,
 * titles and strings. The fixture passes a recording device and a recording DirectDraw object to
 * TextrelInit; a test then sets up an entry in the global window table, calls a drawing function
 * and inspects the draws the device kept. Init has to come before any drawing, and it empties the
 * record so that only later draws count. Expected positions are screen pixels: the tool's units
 * are laid out for 640 by 480 and scaled to the screen size given to Init. Tests that loop over
 * cases call Init again for each one.
 */
#include "tests/text/recording_device.h"
#include "tests/text/text_fixture.h"
#include "text/textrel_images.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using textrel_test::RecordedDraw;
using textrel_test::RecordingDevice;
using textrel_test::RecordingDirectDraw;

// Both fakes are members, so every test starts with an empty record, no preset states and no
// injected failures.
class TextDrawingTest : public TextTest {
protected:
    RecordingDevice device;
    RecordingDirectDraw directDraw;

    // Returns void because ASSERT_EQ can only be used in such a function. The draws are cleared
    // after TextrelInit, so a test can count from zero, also when it calls Init again for its next
    // case.
    void Init(DWORD width = 640, DWORD height = 480) {
        ASSERT_EQ(TextrelInit(&device, &directDraw, width, height), 1);
        device.draws.clear();
    }
    // A window at (x, y) of the given size, with a title bar and a body.
    DWORD Window(float x, float y, float width, float height) {
        // Position and size are written straight into the table entry, so the values given to
        // TextrelCreateWindow do not decide the window's size here.
        DWORD window = TextrelCreateWindow(40, 5);
        TextrelWindow &w = textrelWindows[window];
        w.x = x;
        w.y = y;
        w.width = width;
        w.height = height;
        return window;
    }
    // Tells text from frames by texture alone: a draw with the font texture is text and everything
    // else counts as a frame.
    bool IsText(const RecordedDraw &d) const {
        return d.texture == TextrelState.textures[TEXTREL_SLOT_FONT];
    }
    bool IsFrame(const RecordedDraw &d) const { return !IsText(d); }
    // Left edges of the quads of a text draw.
    static std::vector<float> QuadLefts(const RecordedDraw &d) {
        std::vector<float> lefts;
        // Each glyph takes four vertices, and the first of them lies on the left edge.
        for (size_t i = 0; i < d.vertices.size(); i += 4)
            lefts.push_back(d.vertices[i].sx);
        return lefts;
    }
};

// The border keeps a width of 6 units while the middle stretches. A frame at 10 with width 100 has
// its columns at 10, 16, 104 and 110, and at 1280 by 960 each of these doubles.
TEST_F(TextDrawingTest, FrameIsAStretchedThreeByThreeGrid) {
    struct Case {
        DWORD width, height;
        float columns[4], rows[4];
    } cases[] = {
        {640, 480, {10, 16, 104, 110}, {10, 16, 54, 60}},
        {1280, 960, {20, 32, 208, 220}, {20, 32, 108, 120}},
    };
    // Column and row of the grid point at which each of the 16 vertices lies. The order matters
    // beyond this test: TitleBarSitsAboveTheBody relies on vertex 0 being in the top row and
    // vertex 10 in the bottom row.
    const int cells[16][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1},
                              {2, 2}, {3, 2}, {2, 3}, {3, 3}, {1, 3}, {1, 2}, {0, 3}, {0, 2}};
    // The texture is 16 texels wide and cut at 6 and 10, so u runs through 0, 0.375, 0.625 and 1.
    // v runs the other way, with 1 at the top of the frame.
    const float cuts[4] = {0, 6, 10, 16};
    for (const Case &c : cases) {
        Init(c.width, c.height);
        DWORD window = Window(0, 0, 20, 20);
        ASSERT_EQ(TextrelDrawWindowFrame(window, 0x80FF0000, 0.25f, 10, 10, 100, 50), 1);
        ASSERT_EQ(device.draws.size(), 1u);
        const RecordedDraw &d = device.draws[0];
        EXPECT_EQ(d.fvf, 0x1C4u);
        // Nine cells of two triangles with three indices each make 54.
        ASSERT_EQ(d.indices.size(), 54u);
        for (int i = 0; i < 16; ++i) {
            const D3DTLVERTEX &v = d.vertices[i];
            EXPECT_FLOAT_EQ(v.sx, c.columns[cells[i][0]]) << "vertex " << i;
            EXPECT_FLOAT_EQ(v.sy, c.rows[cells[i][1]]) << "vertex " << i;
            EXPECT_FLOAT_EQ(v.tu, cuts[cells[i][0]] / 16);
            EXPECT_FLOAT_EQ(v.tv, 1 - cuts[cells[i][1]] / 16);
            EXPECT_FLOAT_EQ(v.sz, 0.25f);
            // The expected rhw is 1 minus the depth, here 1 - 0.25.
            EXPECT_FLOAT_EQ(v.rhw, 0.75f);
            EXPECT_EQ(v.color, 0x80FF0000u);
            EXPECT_EQ(v.specular, 0u);
        }
        TextrelDeleteAllWindows();
    }
}

// The frame's 18 triangles cover its rectangle exactly once, and all turn the
// way that is drawn whatever the culling, so no part of the frame is missing.
TEST_F(TextDrawingTest, FrameTrianglesTileTheWholeFrameOnce) {
    Init();
    DWORD window = Window(0, 0, 20, 20);
    const float left = 10, top = 10, width = 100, height = 50;
    ASSERT_EQ(TextrelDrawWindowFrame(window, 0x80FF0000, 0, left, top, width, height), 1);
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordedDraw &d = device.draws[0];
    ASSERT_EQ(d.vertices.size(), 16u);
    ASSERT_EQ(d.indices.size(), 54u);

    // Each triangle is stored as a set of its corners, so the same triangle listed again with its
    // corners in another order does not count as a new one.
    std::set<std::set<WORD>> distinct;
    double area = 0;
    std::vector<std::array<D3DTLVERTEX, 3>> triangles;
    for (size_t i = 0; i < d.indices.size(); i += 3) {
        const WORD a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
        // Checked before the indices are used to look up vertices, since a larger one would read
        // past the 16 that exist.
        ASSERT_TRUE(a < 16 && b < 16 && c < 16) << "triangle " << i / 3;
        distinct.insert({a, b, c});
        const std::array<D3DTLVERTEX, 3> t = {d.vertices[a], d.vertices[b], d.vertices[c]};
        // Twice the signed area; positive is clockwise on the screen, like the first.
        const double twice =
            (t[1].sx - t[0].sx) * (t[2].sy - t[0].sy) - (t[1].sy - t[0].sy) * (t[2].sx - t[0].sx);
        EXPECT_GT(twice, 0) << "triangle " << i / 3;
        area += twice / 2;
        triangles.push_back(t);
    }
    EXPECT_EQ(distinct.size(), 18u);
    // The areas must add up to 100 x 50 = 5000. Together with the coverage check below this rules
    // out overlaps, because a doubled part would make the sum too large.
    EXPECT_DOUBLE_EQ(area, width * height);

    // Every point of the frame lies in a triangle: sample between the grid lines.
    auto inside = [](const std::array<D3DTLVERTEX, 3> &t, double x, double y) {
        for (int k = 0; k < 3; ++k) {
            const D3DTLVERTEX &p = t[k], &q = t[(k + 1) % 3];
            if ((q.sx - p.sx) * (y - p.sy) - (q.sy - p.sy) * (x - p.sx) < 0)
                return false;
        }
        return true;
    };
    // Grid lines fall on whole pixels while samples fall on quarters such as 10.25 and 10.75, so
    // no sample hits a line between cells.
    for (double y = top + 0.25; y < top + height; y += 0.5) {
        for (double x = left + 0.25; x < left + width; x += 0.5) {
            bool covered = false;
            for (const auto &t : triangles)
                covered = covered || inside(t, x, y);
            ASSERT_TRUE(covered) << "(" << x << ", " << y << ")";
        }
    }
    TextrelDeleteAllWindows();
}

// Going by the cases, adding 0x80 to the flags picks the plain texture instead of the bevelled
// one, and adding 0x10 picks the opaque variant and turns blending off. A device without the
// ALWAYS compare gets the opaque variant whatever the flags say.
TEST_F(TextDrawingTest, FrameFlagsAndDeviceChooseTextureAndBlending) {
    struct Case {
        DWORD flags;
        DWORD zCompareCaps;
        int slot;
        DWORD blend;
    } cases[] = {
        {0x07, 0xFF, TEXTREL_SLOT_BEVEL, TRUE},
        {0x87, 0xFF, TEXTREL_SLOT_PLAIN, TRUE},
        {0x17, 0xFF, TEXTREL_SLOT_BEVEL_OPAQUE, FALSE},
        {0x97, 0xFF, TEXTREL_SLOT_PLAIN_OPAQUE, FALSE},
        {0x07, 0x7F, TEXTREL_SLOT_BEVEL_OPAQUE, FALSE}, // no ALWAYS compare: frames opaque
        {0x87, 0x7F, TEXTREL_SLOT_PLAIN_OPAQUE, FALSE},
    };
    for (const Case &c : cases) {
        // Set before Init, so that the tool sees these capabilities from its initialisation on.
        device.caps.dpcTriCaps.dwZCmpCaps = c.zCompareCaps;
        Init();
        DWORD window = Window(0, 0, 50, 50);
        textrelWindows[window].flags = c.flags;
        TextrelDrawWindowFrame(window, 0xFFFFFFFF, 0, 0, 0, 50, 50);
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].texture, TextrelState.textures[c.slot]) << c.flags;
        EXPECT_EQ(device.draws[0].alphaBlend, c.blend) << c.flags;
        // Blending must be on again after the draw, even when an opaque frame was drawn with it
        // off.
        EXPECT_EQ(device.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], DWORD(TRUE));
    }
}

// An alpha of zero in the top byte of the colour makes the call return 0 without reaching the
// device, even though the other colour bytes are set.
TEST_F(TextDrawingTest, TransparentFrameIsNotDrawn) {
    Init();
    DWORD window = Window(0, 0, 50, 50);
    EXPECT_EQ(TextrelDrawWindowFrame(window, 0x00FFFFFF, 0, 0, 0, 50, 50), 0);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(TextDrawingTest, TitleBarSitsAboveTheBody) {
    // For a positive scale the title bar is 23.5 x scale + 16 high, so 0.6 gives 30.1 and 1.0
    // gives 39.5. The scale of -1, which selects the small font, gives 24.
    struct Case {
        float titleScale;
        float titleHeight;
    } cases[] = {{0.6f, 0.6f * 23.5f + 16}, {1.0f, 39.5f}, {-1.0f, 24.0f}};
    for (const Case &c : cases) {
        Init();
        DWORD window = Window(10, 20, 200, 60);
        TextrelSetWindowTitle(window, 0xFF0000FF, c.titleScale, 0xFFFFFFFF, "Title", 0xFFFFFFFF,
                              "");
        TextrelDisplayWindow(window);
        std::vector<RecordedDraw> frames;
        for (const RecordedDraw &d : device.draws)
            if (IsFrame(d))
                frames.push_back(d);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_FLOAT_EQ(frames[0].vertices[0].sy, 20);                    // title top
        EXPECT_NEAR(frames[0].vertices[10].sy, 20 + c.titleHeight, 1e-4); // title bottom
        EXPECT_NEAR(frames[1].vertices[0].sy, 20 + c.titleHeight, 1e-4);  // body top
        // The title bar is added on top of the window's height instead of taken out of it: the
        // body keeps its 60 units and ends at 20 + 60 + the title height.
        EXPECT_NEAR(frames[1].vertices[10].sy, 80 + c.titleHeight, 1e-4); // body bottom
        EXPECT_EQ(frames[0].vertices[0].color, 0xFF0000FFu);
        EXPECT_EQ(frames[1].vertices[0].color, textrelWindows[window].windowColour);
        TextrelDeleteAllWindows();
    }
}

TEST_F(TextDrawingTest, RightTitleIsRightAlignedUnlessItWouldOverlap) {
    const char *icons = "\x01\x02\x03\x04";
    // The extra 10 is the gap kept after the left title, so leftWidth is the nearest offset at
    // which the right title may start.
    const float leftWidth = TextrelGetTextWidth(0.6f, "Left") + 10;
    const float rightWidth = TextrelGetTextWidth(0.6f, icons);
    // Room to spare, then a window too narrow for both titles side by side.
    for (float spare : {100.0f, -20.0f}) {
        Init();
        // With 100 to spare, right alignment puts the right title at leftWidth + 100. With -20 it
        // would land at leftWidth - 20, inside the left title's space, so it is pushed back to
        // leftWidth.
        float width = leftWidth + rightWidth + 6 + spare;
        DWORD window = Window(10, 10, width, 40);
        TextrelSetWindowTitle(window, 0xFF000000, 0.6f, 0xFFFFFFFF, "Left", 0xFFFFFF30, icons);
        // Without the body there is neither a body frame nor body text, which leaves exactly the
        // three draws counted below.
        textrelWindows[window].flags &= ~DWORD(TEXTREL_FLAG_BODY);
        TextrelDisplayWindow(window);
        ASSERT_EQ(device.draws.size(), 3u); // title frame, left title, right title
        float expected = spare > 0 ? width - rightWidth - 6 : leftWidth;
        EXPECT_FLOAT_EQ(device.draws[1].vertices[0].sx, 16);
        EXPECT_FLOAT_EQ(device.draws[2].vertices[0].sx, 10 + expected) << spare;
        EXPECT_FLOAT_EQ(device.draws[2].vertices[0].sy, 17);
        EXPECT_EQ(device.draws[2].vertices[0].color, 0xFFFFFF30u);
        TextrelDeleteAllWindows();
    }
}

TEST_F(TextDrawingTest, GlyphsAdvanceByTheirWidthSpacesAndDigitsByFixedSteps) {
    Init();
    // Window 0 is used in these tests for text that belongs to no window. The string has five
    // characters but the space makes no quad, so four quads give 16 vertices and 24 indices.
    TextrelDrawText(0, 0, 100, 50, 0.5f, 0xFFFFFFFF, "A A10");
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordedDraw &d = device.draws[0];
    EXPECT_EQ(d.vertices.size(), 16u);
    EXPECT_EQ(d.indices.size(), 24u);
    float a = textrelLargeWidth['A'] * 255 * 0.5f;
    float zero = textrelLargeWidth['0'] * 255 * 0.5f;
    std::vector<float> lefts = QuadLefts(d);
    EXPECT_FLOAT_EQ(lefts[0], 100);
    // The space advances by 5 pixels at scale 0.5.
    EXPECT_FLOAT_EQ(lefts[1], 100 + a + 5);
    EXPECT_FLOAT_EQ(lefts[2], 100 + 2 * a + 5);
    EXPECT_FLOAT_EQ(lefts[3], 100 + 2 * a + 5 + zero); // "1" advanced as far as "0"

    // The quad shows the glyph's cell upright: v falls from the top edge down.
    const D3DTLVERTEX *quad = &d.vertices[0];
    EXPECT_FLOAT_EQ(quad[0].tu, textrelLargeU['A']);
    EXPECT_FLOAT_EQ(quad[1].tu, textrelLargeU['A'] + textrelLargeWidth['A']);
    EXPECT_FLOAT_EQ(quad[0].tv, textrelLargeV['A'] - 1.0f / 230);
    EXPECT_FLOAT_EQ(quad[2].tv, textrelLargeV['A'] - 1.0f / 230 - 29.0f / 255);
    EXPECT_FLOAT_EQ(quad[2].sy - quad[0].sy, 0.5f * 27);
    EXPECT_EQ(d.texture, TextrelState.textures[TEXTREL_SLOT_FONT]);
}

TEST_F(TextDrawingTest, SmallFontAndLineFeeds) {
    Init(1280, 960);
    // A scale of -1 selects the small font, whose glyph sizes come from separate tables. The
    // screen is twice the base size, so a start at 10 becomes pixel 20 and a line step of 12
    // becomes 24.
    TextrelDrawText(0, 0, 10, 10, -1, 0xFFFFFFFF, "ab\ncd");
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordedDraw &d = device.draws[0];
    std::vector<float> lefts = QuadLefts(d);
    EXPECT_FLOAT_EQ(lefts[0], 20);
    EXPECT_FLOAT_EQ(lefts[1], 20 + 2 * 255 * textrelSmallWidth['a']);
    EXPECT_FLOAT_EQ(lefts[2], 20); // back at the line start
    // The line feed makes no quad, so vertex 8 is the first corner of the third quad, the letter
    // c.
    EXPECT_FLOAT_EQ(d.vertices[8].sy, 20 + 2 * 12);
    EXPECT_FLOAT_EQ(d.vertices[0].tu, textrelSmallU['a']);
    EXPECT_FLOAT_EQ(d.vertices[0].tv, textrelSmallV['a'] - 0.0001f);
    EXPECT_FLOAT_EQ(d.vertices[0].tv - d.vertices[2].tv, 12.0f / 255);
}

TEST_F(TextDrawingTest, LongLineIsCutAtTheWindowsRightEdge) {
    Init();
    DWORD window = Window(0, 0, 100, 200);
    // Forty letters are far more than fit: the text starts at 6 and the edge is at 94, which
    // leaves 88 pixels.
    std::string line(40, 'm');
    TextrelDrawText(window, 0, 6, 6, 0.5f, 0xFFFFFFFF, line.c_str());
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordedDraw &d = device.draws[0];
    const float right = 100 - 6; // R = (width + x - 6) * scaleX
    float advance = textrelLargeWidth['m'] * 255 * 0.5f;
    size_t whole = static_cast<size_t>((right - 6) / advance);
    // The glyphs that fit, plus the one crossing the edge; the rest make no quads.
    ASSERT_EQ(d.vertices.size(), (whole + 1) * 4);
    const D3DTLVERTEX *cut = &d.vertices[whole * 4];
    EXPECT_FLOAT_EQ(cut[1].sx, right);
    // The part of the last glyph that still fits. Its texture width must shrink by the same share,
    // otherwise the letter would be squeezed instead of cut.
    float shown = (right - cut[0].sx) / advance;
    EXPECT_NEAR(cut[1].tu - cut[0].tu, textrelLargeWidth['m'] * shown, 1e-6);
}

// Cutting at the bottom follows the same idea as at the right edge, but a line that starts below
// the edge makes no draw at all, as the one at 30 shows.
TEST_F(TextDrawingTest, LastLineIsCutAtTheWindowsBottomEdge) {
    Init();
    DWORD window = Window(0, 0, 300, 20);
    textrelWindows[window].flags &= ~DWORD(TEXTREL_FLAG_TITLE);
    // B = (height + y + 9) * scaleY = 29: a line at 20 shows 9 of its 13.5 pixels.
    TextrelDrawText(window, 0, 6, 20, 0.5f, 0xFFFFFFFF, "ab");
    TextrelDrawText(window, 0, 6, 30, 0.5f, 0xFFFFFFFF, "cd");
    ASSERT_EQ(device.draws.size(), 1u);
    const D3DTLVERTEX *quad = &device.draws[0].vertices[0];
    EXPECT_FLOAT_EQ(quad[2].sy, 29);
    // 9 of 13.5 pixels is two thirds, and the visible texture height is that share of 28/255.
    EXPECT_FLOAT_EQ(quad[0].tv - quad[2].tv, 9 / 13.5f * 28 / 255);

    // With the title bar shown, the bottom edge moves down by titleScale x 25.
    textrelWindows[window].flags |= TEXTREL_FLAG_TITLE;
    // 0.6 x 25 = 15 moves the edge from 29 to 44. The line at 35 would have been dropped before
    // and now shows 9 pixels.
    textrelWindows[window].titleScale = 0.6f;
    device.draws.clear();
    TextrelDrawText(window, 0, 6, 35, 0.5f, 0xFFFFFFFF, "cd");
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_FLOAT_EQ(device.draws[0].vertices[2].sy, 29 + 15);
}

// Of 6000 characters 5000 are drawn, with four vertices and six indices each. The highest vertex
// number, 19999, fits the 16-bit indices. No window edge cuts the line, since window 0 is used.
TEST_F(TextDrawingTest, AStringDrawsAtMostFiveThousandCharacters) {
    Init();
    std::string text(6000, '.');
    TextrelDrawText(0, 0, 0, 0, 0.5f, 0xFFFFFFFF, text.c_str());
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].vertices.size(), 20000u);
    EXPECT_EQ(device.draws[0].indices.size(), 30000u);
}

TEST_F(TextDrawingTest, CharactersWithoutGlyphMakeEmptyQuadsAndEmptyStringsNoDraw) {
    Init();
    // This character still gets its quad, but with zero width, so it is drawn without being
    // visible.
    TextrelDrawText(0, 0, 0, 0, 1.0f, 0xFFFFFFFF, "#");
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_FLOAT_EQ(device.draws[0].vertices[1].sx, device.draws[0].vertices[0].sx);
    TextrelDrawText(0, 0, 0, 0, 1.0f, 0xFFFFFFFF, "");
    TextrelDrawText(0, 0, 0, 0, 1.0f, 0xFFFFFFFF, "   ");
    // A window number whose slot is free and one past the end of the table are both ignored, so
    // the count stays at the single draw made for the first string.
    TextrelDrawText(9, 0, 0, 0, 1.0f, 0xFFFFFFFF, "free slot");
    TextrelDrawText(MAX_WINDOWS, 0, 0, 0, 1.0f, 0xFFFFFFFF, "beyond the table");
    EXPECT_EQ(device.draws.size(), 1u);
}

// The case names give the bits their meaning: 0x01 marks a slot in use, 0x02 shows the body and
// 0x04 the title, while 0x20 suppresses the frames and keeps the text. Each title string and the
// body line is a draw of its own, hence three texts for 0x07.
TEST_F(TextDrawingTest, FlagsDecideWhatADisplayDraws) {
    struct Case {
        const char *name;
        DWORD flags;
        size_t frames;
        size_t texts;
    } cases[] = {
        {"everything", 0x07, 2, 3}, {"no frames", 0x27, 0, 3}, {"title only", 0x05, 1, 2},
        {"body only", 0x03, 1, 1},  {"free slot", 0x00, 0, 0},
    };
    for (const Case &c : cases) {
        Init();
        DWORD window = Window(10, 10, 200, 50);
        TextrelSetWindowTitle(window, 0xFF000000, 0.6f, 0xFFFFFFFF, "Left", 0xFFFFFFFF, "Right");
        TextrelPrintWindow(window, "Body");
        // Replaced only after the title and the body text are stored, so the cases differ in what
        // is displayed and not in what the window holds.
        textrelWindows[window].flags = c.flags;
        TextrelDisplayWindow(window);
        size_t frames = 0, texts = 0;
        for (const RecordedDraw &d : device.draws)
            IsFrame(d) ? ++frames : IsText(d) ? ++texts : 0;
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(texts, c.texts) << c.name;
        TextrelDeleteAllWindows();
    }
}

TEST_F(TextDrawingTest, BodyLinesAreTwentyNineUnitsApartAtScaleOne) {
    Init();
    DWORD window = Window(10, 10, 400, 200);
    // Without the title the body starts at the window's own y, so the first line lies 6 units
    // below 10. Each body line is a separate draw after the frame, which makes three.
    textrelWindows[window].flags = 0x03;
    textrelWindows[window].textScale = 1.0f;
    TextrelPrintWindow(window, "one\ntwo");
    TextrelDisplayWindow(window);
    ASSERT_EQ(device.draws.size(), 3u);
    EXPECT_FLOAT_EQ(device.draws[1].vertices[0].sy, 16);
    EXPECT_FLOAT_EQ(device.draws[2].vertices[0].sy, 16 + 29);
    EXPECT_FLOAT_EQ(device.draws[2].vertices[0].sx, 16);
}

TEST_F(TextDrawingTest, DisplayPutsEveryStateBackAsTheSceneLeftIt) {
    Init();
    // Borrows the first surface that Init created as the scene's texture. It has to be a recording
    // surface, because its reference count is checked at the end.
    IDirectDrawSurface7 *sceneTexture = directDraw.surfaces[0].get();
    // Each state gets its own value, from 1001 upwards, so a state restored with the value of
    // another one is noticed.
    DWORD value = 1000;
    const D3DRENDERSTATETYPE renderStates[] = {
        D3DRENDERSTATE_FOGENABLE,        D3DRENDERSTATE_ZENABLE,  D3DRENDERSTATE_ZFUNC,
        D3DRENDERSTATE_SPECULARENABLE,   D3DRENDERSTATE_SRCBLEND, D3DRENDERSTATE_DESTBLEND,
        D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_SHADEMODE};
    for (D3DRENDERSTATETYPE state : renderStates)
        device.SetRenderState(state, ++value);
    const std::pair<DWORD, D3DTEXTURESTAGESTATETYPE> stageStates[] = {
        {0, D3DTSS_TEXCOORDINDEX}, {0, D3DTSS_COLOROP},   {1, D3DTSS_COLOROP},
        {0, D3DTSS_ALPHAOP},       {1, D3DTSS_ALPHAOP},   {0, D3DTSS_COLORARG1},
        {0, D3DTSS_COLORARG2},     {0, D3DTSS_ALPHAARG1}, {0, D3DTSS_ALPHAARG2},
        {0, D3DTSS_MAGFILTER},     {0, D3DTSS_MINFILTER}};
    for (const auto &s : stageStates)
        device.SetTextureStageState(s.first, s.second, ++value);
    device.SetTexture(0, sceneTexture);
    // The whole maps are compared, so the test also fails if the tool sets or reads a state that
    // is missing from the lists above, since either adds an entry.
    const auto renderBefore = device.renderStates;
    const auto stageBefore = device.stageStates;

    DWORD window = TextrelCreateDefaultWindow(1, 1.333f, 75, "Title", "Some body text");
    TextrelDisplayWindow(window);

    EXPECT_FALSE(device.draws.empty());
    EXPECT_EQ(device.renderStates, renderBefore);
    EXPECT_EQ(device.stageStates, stageBefore);
    EXPECT_EQ(device.stageTexture, sceneTexture);
    // The reference GetTexture added was given back.
    EXPECT_EQ(sceneTexture->AddRef(), 2u);
    sceneTexture->Release();
}

TEST_F(TextDrawingTest, TextIsDrawnWithTheToolsStates) {
    Init();
    // Applies the tool's states without drawing anything, so they can be read from the device's
    // maps before they are put back.
    TextrelSetRenderStates(0);
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_ZENABLE], DWORD(D3DZB_TRUE));
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_ZFUNC], DWORD(D3DCMP_ALWAYS));
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_FOGENABLE], DWORD(FALSE));
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_SPECULARENABLE], DWORD(FALSE));
    EXPECT_EQ((device.stageStates[{0, D3DTSS_COLOROP}]), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ((device.stageStates[{0, D3DTSS_ALPHAOP}]), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ((device.stageStates[{0, D3DTSS_COLORARG2}]), DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ((device.stageStates[{1, D3DTSS_COLOROP}]), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ((device.stageStates[{0, D3DTSS_MAGFILTER}]), DWORD(D3DTFG_LINEAR));
    TextrelSetRenderStates(1);
}

} // namespace
