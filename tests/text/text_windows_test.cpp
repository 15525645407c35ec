/*
 * Exercises the windows of the text tool with no device set up: the tests create, print to, title,
 * size and delete them, then read the outcome from the textrelWindows table or the log. A handle
 * is the index of the window's slot in that table. The table outlives a single test, so the cases
 * lean on the fixture to empty it and set the next handle back to 1. Printed text is compared
 * through Lines(), which drops empty lines at the end, and sizes are in units of a 640 x 480
 * screen.
 */
#include "tests/text/text_fixture.h"
#include "text/textrel_images.h"

namespace {

using TextLines = std::vector<std::string>;

// One window of width x lines receives the prints in order, and expected is what Lines() then
// returns, so trailing empty lines must be left out of it.
struct PrintCase {
    const char *name;
    DWORD width;
    DWORD lines;
    std::vector<const char *> prints;
    TextLines expected;
};

class PrintWindowTest : public TextTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintWindowTest, WrapsBreaksAndScrollsAsTheReaderExpects) {
    const PrintCase &c = GetParam();
    DWORD window = TextrelCreateWindow(c.width, c.lines);
    // The text is passed as an argument to "%s", so a percent sign in a case would be printed and
    // not read as a format.
    for (const char *text : c.prints)
        TextrelPrintWindow(window, "%s", text);
    EXPECT_EQ(Lines(window), c.expected);
}

// A word moves down only if it does not fit and is short enough. At width 5, "ab " leaves 2
// places, so the 3 letters of "cde" move to the next line. The 4 letters of "abcd" after "a " stay
// and are split after "abc".
INSTANTIATE_TEST_SUITE_P(
    Text, PrintWindowTest,
    ::testing::Values(
        PrintCase{"WordFitsExactly", 5, 4, {"ab cd"}, {"ab cd"}},
        PrintCase{"WordMovesToNextLine", 5, 4, {"ab cde"}, {"ab", "cde"}},
        PrintCase{"ThreeWords", 10, 4, {"hello world again"}, {"hello", "world", "again"}},
        PrintCase{"LineFeeds", 10, 4, {"a\n\nb"}, {"a", "", "b"}},
        PrintCase{"FullLineThenLineFeed", 5, 4, {"abcde\nf"}, {"abcde", "", "f"}},
        // A word as long as the line is not moved: it fills the line and goes on.
        PrintCase{"LongWordIsNotMoved", 5, 4, {"a abcdefg"}, {"a abc", "defg"}},
        PrintCase{"WordOfWidthMinusOneIsNotMoved", 5, 4, {"a abcd"}, {"a abc", "d"}},
        PrintCase{
            "ScrollsOldestLineAway", 10, 3, {"one\ntwo\nthree\nfour"}, {"two", "three", "four"}},
        // Printing appends where the last print stopped.
        PrintCase{"AppendsToLastLine", 10, 3, {"ab", "cd"}, {"abcd"}},
        // (3 + 2) x (1 + 1) = 10 characters are kept: "abcdefghij" ends on "j".
        PrintCase{"FormattedTextIsCutToTheBuffer", 3, 1, {"abcdefghijklmnop"}, {"j"}}),
    [](const ::testing::TestParamInfo<PrintCase> &info) { return info.param.name; });

// Slot 7 was never created and 600 lies past the table. Both prints must return without making a
// window, which the flags of slot 7 show by staying 0.
TEST_F(TextTest, PrintFormatsLikePrintfAndIgnoresFreeSlots) {
    DWORD window = TextrelCreateWindow(20, 2);
    TextrelPrintWindow(window, "%d frames %s", 42, "ok");
    EXPECT_EQ(Lines(window), TextLines{"42 frames ok"});
    TextrelPrintWindow(7, "nothing");   // a free slot
    TextrelPrintWindow(600, "nothing"); // out of the table
    EXPECT_EQ(textrelWindows[7].flags, 0u);
}

// A window no character wide holds no text: prints leave it empty and stay
// inside its buffer (the sanitizer build checks that), and its title still works.
TEST_F(TextTest, WindowNoCharacterWideKeepsNoText) {
    DWORD plain = TextrelCreateWindow(0, 3);
    ASSERT_NE(plain, 0u);
    // The default window is made with width 0 as well, so the titled path and the plain one meet
    // the same case.
    DWORD titled = TextrelCreateDefaultWindow(1, 1, 0, "Title", "some text");
    ASSERT_NE(titled, 0u);
    // Sixty prints go to each window, mixing text without a break, text with spaces and line
    // feeds, and a single letter. A cursor that crept forward by one place a print would show up
    // here.
    for (int i = 0; i < 20; ++i) {
        for (const char *text : {"abcdefgh", "abc def\nghi ", "a"}) {
            TextrelPrintWindow(plain, "%s", text);
            TextrelPrintWindow(titled, "%s", text);
        }
    }
    EXPECT_EQ(Lines(plain), TextLines{});
    EXPECT_EQ(Lines(titled), TextLines{});
    EXPECT_EQ(textrelWindows[plain].cursor, 0u);
    EXPECT_STREQ(textrelWindows[titled].leftTitle, "Title");
}

// Handles run from 1 to MAX_WINDOWS - 1 and then start again at 1. Handle 0 is not given out.
TEST_F(TextTest, CreationCyclesThroughTheHandlesAndWarnsOnWrap) {
    for (DWORD expected = 1; expected < MAX_WINDOWS; ++expected)
        ASSERT_EQ(TextrelCreateWindow(4, 1), expected);
    // Filling the table once is no overflow, so the log must still be empty before the next
    // creation.
    EXPECT_EQ(Log(), "");
    // Leaves text in window 2 before its slot is reused, so that leftovers would be seen in the
    // last check.
    TextrelPrintWindow(2, "old");

    EXPECT_EQ(TextrelCreateWindow(4, 1), 1u);
    EXPECT_EQ(Log(), "\nTextrelCreateWindow WARNING: MAX_WINDOWS overflow.\n");
    // The old window 2 is deleted when its slot is taken again.
    EXPECT_EQ(TextrelCreateWindow(4, 1), 2u);
    EXPECT_EQ(Lines(2), TextLines{});
}

// A width of 75 gives 76 columns, because each line is stored as a string with room for its
// terminator. Lines() depends on this: it steps through the text by columns.
TEST_F(TextTest, NewWindowHasItsDefaults) {
    DWORD window = TextrelCreateWindow(75, 50);
    const TextrelWindow &w = textrelWindows[window];
    EXPECT_EQ(w.flags, 0x07u);
    EXPECT_EQ(w.columns, 76u);
    EXPECT_EQ(w.lines, 50u);
    EXPECT_EQ(w.windowColour, 0xFF8080FFu);
    EXPECT_EQ(w.titleBarColour, 0xFF3030FFu);
    EXPECT_FLOAT_EQ(w.textScale, 0.5f);
    EXPECT_FLOAT_EQ(w.titleScale, 1.0f);
    EXPECT_FLOAT_EQ(w.width, 20.0f);
    EXPECT_STREQ(w.leftTitle, "");

    // Flags of 0 mark a slot as free, and the text pointer is cleared with them.
    TextrelDeleteWindow(window);
    EXPECT_EQ(textrelWindows[window].flags, 0u);
    EXPECT_EQ(textrelWindows[window].text, nullptr);
}

// Positions and sizes are given in percent and stored in screen units: 50 % of 640 is 320 and of
// 480 is 240, while 20 % gives 128 and 96.
TEST_F(TextTest, SetWindowTakesPercentagesOfTheScreen) {
    DWORD window = TextrelCreateWindow(10, 1);
    TextrelSetWindow(window, 0x11223344, 0x55667788, 0.7f, 50, 50, 20, 20);
    const TextrelWindow &w = textrelWindows[window];
    EXPECT_FLOAT_EQ(w.x, 320.0f);
    EXPECT_FLOAT_EQ(w.y, 240.0f);
    EXPECT_FLOAT_EQ(w.width, 128.0f);
    EXPECT_FLOAT_EQ(w.height, 96.0f);
    EXPECT_EQ(w.windowColour, 0x11223344u);
    EXPECT_EQ(w.textColour, 0x55667788u);
}

// A new window starts with flags 0x07. Hiding the body clears 0x02 and hiding the title clears
// 0x04. The three style commands together add 0xB0, and automatic sizing adds 0x40.
TEST_F(TextTest, FlagCommandsSetAndClearTheirBits) {
    struct Case {
        DWORD commands;
        DWORD flags;
    } cases[] = {
        {TEXTREL_HIDE_BODY, 0x05},
        {TEXTREL_HIDE_TITLE, 0x03},
        {TEXTREL_HIDE_BODY | TEXTREL_SHOW_BODY, 0x05}, // hiding comes after showing
        {TEXTREL_OPAQUE | TEXTREL_NO_FRAME | TEXTREL_PLAIN, 0xB7},
        {TEXTREL_AUTO_SIZE, 0x47},
    };
    // Flag commands change the window's present flags, so each case needs a new window to start
    // from 0x07.
    for (const Case &c : cases) {
        DWORD window = TextrelCreateWindow(10, 2);
        TextrelSetWindowFlags(window, c.commands);
        EXPECT_EQ(textrelWindows[window].flags, c.flags) << "commands " << c.commands;
    }
    // In separate calls the later command wins, so showing the body brings back the bit that
    // hiding it cleared.
    DWORD window = TextrelCreateWindow(10, 2);
    TextrelSetWindowFlags(window, TEXTREL_HIDE_BODY);
    TextrelSetWindowFlags(window, TEXTREL_SHOW_BODY);
    EXPECT_EQ(textrelWindows[window].flags, 0x07u);
}

// A negative scale selects the small font's widths, a positive one scales the large font's. A
// space adds 5 units in either font and is not scaled: "A " at 0.5 is half the width of A plus a
// full 5.
TEST_F(TextTest, TextWidthMeasuresGlyphsSpacesAndDigits) {
    EXPECT_FLOAT_EQ(TextrelGetTextWidth(1.0f, "11"), TextrelGetTextWidth(1.0f, "00"));
    EXPECT_FLOAT_EQ(TextrelGetTextWidth(-1.0f, "a b"),
                    (textrelSmallWidth['a'] + textrelSmallWidth['b']) * 255 + 5);
    EXPECT_FLOAT_EQ(TextrelGetTextWidth(0.5f, "A "), textrelLargeWidth['A'] * 255 * 0.5f + 5);
    // Characters without a glyph measure nothing.
    EXPECT_FLOAT_EQ(TextrelGetTextWidth(1.0f, "#<>[]^`"), 0.0f);
}

TEST_F(TextTest, FittingSizesTheWindowToItsText) {
    DWORD window = TextrelCreateWindow(20, 10);
    TextrelSetWindowTitle(window, 0, 0.6f, 0, "Title", 0, "\x01\x02");
    TextrelPrintWindow(window, "first line\nsecond\nthird, the longest");

    // Mode 2 fits the height alone. Three lines of 29 units at scale 0.5 take 43.5, and 16 more
    // for the border give 59.5.
    TextrelAdjustWindowSize(window, 2);
    EXPECT_FLOAT_EQ(textrelWindows[window].height, 3 * 0.5f * 29 + 16); // 59.5
    EXPECT_FLOAT_EQ(textrelWindows[window].width, 20.0f);               // untouched

    // Mode 1 fits the width to the wider of the body's longest line and the two titles side by
    // side, with 12 units added to the titles.
    TextrelAdjustWindowSize(window, 1);
    float titles = TextrelGetTextWidth(0.6f, "Title") + TextrelGetTextWidth(0.6f, "\x01\x02") + 12;
    float body = TextrelGetTextWidth(0.5f, "third, the longest");
    EXPECT_FLOAT_EQ(textrelWindows[window].width, (titles > body ? titles : body) - 2 + 16);

    // The small font's lines are 12 units apart; an empty window keeps one line.
    DWORD small = TextrelCreateWindow(20, 10);
    textrelWindows[small].textScale = -1;
    // With nothing printed the height still counts one line: 12 + 16 = 28.
    TextrelAdjustWindowSize(small, 0);
    EXPECT_FLOAT_EQ(textrelWindows[small].height, 28.0f);
}

TEST_F(TextTest, TitleKeepsUnchangedTextAndMeasuresTheLeftOne) {
    DWORD window = TextrelCreateWindow(20, 2);
    TextrelSetWindowTitle(window, 0xAA, 1.0f, 0xBB, "Left", 0xCC, "Right");
    // A null title keeps the old text, yet its width is measured again at the new scale of 0.5,
    // with 10 units added.
    TextrelSetWindowTitle(window, 0xAA, 0.5f, 0xBB, nullptr, 0xCC, "Other");
    const TextrelWindow &w = textrelWindows[window];
    EXPECT_STREQ(w.leftTitle, "Left");
    EXPECT_STREQ(w.rightTitle, "Other");
    EXPECT_FLOAT_EQ(w.leftTitleWidth, TextrelGetTextWidth(0.5f, "Left") + 10);

    // A title longer than its buffer is cut to 999 characters.
    std::string longTitle(1500, 'x');
    TextrelSetWindowTitle(window, 0, 1.0f, 0, longTitle.c_str(), 0, nullptr);
    EXPECT_EQ(std::string(w.leftTitle), std::string(999, 'x'));
}

TEST_F(TextTest, DefaultWindowsAreHelpWindowsOrNotes) {
    // With neither title nor text there is nothing to show, and the call returns 0xFFFFFFFF
    // instead of a handle.
    EXPECT_EQ(TextrelCreateDefaultWindow(1, 1, 75, nullptr, nullptr), 0xFFFFFFFFu);

    // The position is again in percent: 1 % of 640 is 6.4 and 1.333 % of 480 is about 6.398. Flags
    // 0x47 are the defaults plus automatic sizing.
    DWORD help = TextrelCreateDefaultWindow(1.0f, 1.333f, 75, "Step 1", "Some text");
    const TextrelWindow &h = textrelWindows[help];
    EXPECT_EQ(h.flags, 0x47u);
    EXPECT_EQ(h.lines, 50u);
    EXPECT_EQ(h.windowColour, 0xE02030FFu);
    EXPECT_EQ(h.titleBarColour, 0xE02020B0u);
    EXPECT_EQ(h.leftTitleColour, 0xFFFFFF30u);
    EXPECT_STREQ(h.rightTitle, "\x01\x02\x03\x04");
    EXPECT_FLOAT_EQ(h.titleScale, 0.6f);
    EXPECT_NEAR(h.x, 6.4f, 1e-5);
    EXPECT_NEAR(h.y, 6.398f, 1e-3);
    EXPECT_FLOAT_EQ(h.height, 0.5f * 29 + 16); // fitted at once

    // A note without a title takes the colours a help window uses for its title bar and left
    // title.
    DWORD note = TextrelCreateDefaultWindow(10, 10, 30, nullptr, "Note");
    EXPECT_EQ(textrelWindows[note].flags, 0x43u); // title hidden
    EXPECT_EQ(textrelWindows[note].textColour, 0xFFFFFF30u);
    EXPECT_EQ(textrelWindows[note].windowColour, 0xE02020B0u);

    DWORD titleOnly = TextrelCreateDefaultWindow(10, 10, 30, "Title", nullptr);
    EXPECT_EQ(textrelWindows[titleOnly].flags, 0x45u); // body hidden
}

// The second print starts with the line feed that ends "two", so the count goes from two lines to
// three and the height from 45 to 59.5.
TEST_F(TextTest, AutoSizedWindowFollowsEveryPrint) {
    DWORD window = TextrelCreateWindow(30, 5);
    TextrelSetWindowFlags(window, TEXTREL_AUTO_SIZE);
    TextrelPrintWindow(window, "one\ntwo");
    EXPECT_FLOAT_EQ(textrelWindows[window].height, 2 * 0.5f * 29 + 16);
    TextrelPrintWindow(window, "\nthree");
    EXPECT_FLOAT_EQ(textrelWindows[window].height, 3 * 0.5f * 29 + 16);
}

// 0xFFFFFFFF is also what TextrelCreateDefaultWindow returns when it makes no window, so callers
// may pass it on unchecked. These calls neither log nor touch the table.
TEST_F(TextTest, HandlesOutsideTheTableAreIgnored) {
    TextrelSetWindowFlags(MAX_WINDOWS, TEXTREL_AUTO_SIZE);
    TextrelSetWindow(MAX_WINDOWS + 1, 0, 0, 1, 1, 1, 1, 1);
    TextrelSetWindowTitle(0xFFFFFFFF, 0, 1, 0, "x", 0, "y");
    TextrelAdjustWindowSize(MAX_WINDOWS, 0);
    TextrelDeleteWindow(MAX_WINDOWS);
    EXPECT_EQ(Log(), "");
}

} // namespace
