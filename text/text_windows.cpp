// The window table: creation and deletion, flags, titles, printing with word
// wrap and scrolling, measuring and fitting to the text.
#include "text/textrel.h"
#include "text/textrel_images.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Keeps a fixed table of windows whose indices serve as handles. Creation gives a slot one text
// buffer and two title buffers, which the slot owns until deletion frees them and clears it.
// Printing lays the text out as lines of a fixed number of bytes, which the drawing later reads as
// separate strings. Measuring follows the same widths as the drawing, so automatic sizing, done on
// request and after each print, fits the frame to what is shown.
TextrelWindow textrelWindows[MAX_WINDOWS];
// Starts at 1 because 0 reports a failed creation and also means unclipped text in
// TextrelDrawText.
DWORD nextWindow = 1;

namespace {

// Line height of the body in virtual units.
const float largeLineHeight = 29.0f;
// Both heights repeat the steps by which TextrelDisplayWindow moves from line to line and have to
// change together with them.
const float smallLineHeight = 12.0f;

// Checks the range only, so a free slot passes; WindowInUse below also asks for a live window.
TextrelWindow *WindowAt(DWORD window) {
    return window < MAX_WINDOWS ? &textrelWindows[window] : nullptr;
}

TextrelWindow *WindowInUse(DWORD window) {
    TextrelWindow *w = WindowAt(window);
    return w && (w->flags & TEXTREL_FLAG_IN_USE) ? w : nullptr;
}

// A null title leaves the buffer as it is, and a free slot has no buffer to write to.
void CopyTitle(char *buffer, const char *title) {
    if (buffer && title) {
        strncpy(buffer, title, TEXTREL_TITLE_BYTES - 1);
        // strncpy adds no zero when the title fills the space, so titles are cut at 999 characters
        // here.
        buffer[TEXTREL_TITLE_BYTES - 1] = 0;
    }
}

// A space breaks the line when the word after it no longer fits on it; a
// word as long as a whole line is not moved but fills the line and goes on.
int BreaksLineAt(const char *text, DWORD position, DWORD length, DWORD column, DWORD columns) {
    DWORD k = 0;
    for (DWORD i = position + 1; i < length && text[i] != ' ' && text[i] != '\n'; ++i)
        ++k;
    // The 2 stands for the space itself and the closing zero. With 11 columns, a space at column 4
    // before a 5-letter word gives 4 + 5 + 2 = 11 and stays; at column 5 it gives 12 and breaks.
    return k + 2 < columns && column + k + 2 > columns;
}

} // namespace

// Slots are handed out in turn, not searched for. After slot 499 the count returns to 1 and
// windows still living there are deleted, so a handle kept for a long time may come to name a
// different window.
DWORD TextrelCreateWindow(DWORD width, DWORD lines) {
    if (nextWindow == MAX_WINDOWS) {
        nextWindow = 1;
        OutputDebugStringA("\nTextrelCreateWindow WARNING: MAX_WINDOWS overflow.\n");
    }
    DWORD handle = nextWindow;
    TextrelWindow *w = &textrelWindows[handle];
    if (w->flags & TEXTREL_FLAG_IN_USE)
        TextrelDeleteWindow(handle);

    w->flags = TEXTREL_FLAG_IN_USE | TEXTREL_FLAG_BODY | TEXTREL_FLAG_TITLE;
    // The extra byte is for the zero that ends each line: a width of 20 gives 21 bytes per line.
    w->columns = width + 1;
    w->lines = lines;
    // The whole buffer starts zeroed, so that every line reads as a string
    // whatever the proportions of the window.
    w->text =
        static_cast<char *>(calloc(static_cast<size_t>(width) + 2, static_cast<size_t>(lines) + 2));
    // The title buffers have a fixed size, so later titles are copied in without a new allocation.
    w->leftTitle = static_cast<char *>(calloc(1, TEXTREL_TITLE_BYTES));
    w->rightTitle = static_cast<char *>(calloc(1, TEXTREL_TITLE_BYTES));
    if (!w->text || !w->leftTitle || !w->rightTitle) {
        OutputDebugStringA("\nTextrelCreateWindow : No memory enough for Text Buffer.\n");
        // The slot stays marked as in use and nextWindow has not moved, so the next creation takes
        // the same slot and first frees whatever was obtained here.
        return 0;
    }

    w->cursor = 0;
    w->titleScale = 1.0f;
    w->leftTitleWidth = 0.0f;
    w->leftTitleColour = 0xFFFFFF00;
    w->rightTitleColour = 0xFFFFFF00;
    w->titleBarColour = 0xFF3030FF;
    w->textScale = 0.5f;
    w->textColour = 0xFFFFFFFF;
    w->windowColour = 0xFF8080FF;
    w->x = 0.0f;
    w->y = 0.0f;
    w->width = 20.0f;
    w->height = 20.0f;
    nextWindow = handle + 1;
    return handle;
}

// Works on a free slot as well, since its pointers are null and free accepts null.
void TextrelDeleteWindow(DWORD window) {
    TextrelWindow *w = WindowAt(window);
    if (!w)
        return;
    free(w->text);
    free(w->leftTitle);
    free(w->rightTitle);
    // Zeroed flags mark the slot free, and null pointers keep a second deletion from freeing the
    // buffers again.
    memset(w, 0, sizeof(*w));
}

void TextrelDeleteAllWindows() {
    for (DWORD window = 0; window < MAX_WINDOWS; ++window)
        TextrelDeleteWindow(window);
}

// When a show and a hide command arrive together, the hide wins because it is applied later. The
// opaque, frameless, automatic size and plain flags have no command that clears them.
void TextrelSetWindowFlags(DWORD window, DWORD commands) {
    TextrelWindow *w = WindowAt(window);
    if (!w)
        return;
    if (commands & TEXTREL_SHOW_BODY)
        w->flags |= TEXTREL_FLAG_BODY;
    if (commands & TEXTREL_HIDE_BODY)
        w->flags &= ~DWORD(TEXTREL_FLAG_BODY);
    if (commands & TEXTREL_SHOW_TITLE)
        w->flags |= TEXTREL_FLAG_TITLE;
    if (commands & TEXTREL_HIDE_TITLE)
        w->flags &= ~DWORD(TEXTREL_FLAG_TITLE);
    if (commands & TEXTREL_OPAQUE)
        w->flags |= TEXTREL_FLAG_OPAQUE;
    if (commands & TEXTREL_NO_FRAME)
        w->flags |= TEXTREL_FLAG_NO_FRAME;
    if (commands & TEXTREL_AUTO_SIZE) {
        w->flags |= TEXTREL_FLAG_AUTO_SIZE;
        // Measures at once, after the title's visibility has been settled above, since a hidden
        // title does not count towards the width.
        TextrelAdjustWindowSize(window, 0);
    }
    if (commands & TEXTREL_PLAIN)
        w->flags |= TEXTREL_FLAG_PLAIN;
}

void TextrelSetWindow(DWORD window, D3DCOLOR windowColour, D3DCOLOR textColour, float textScale,
                      float x, float y, float width, float height) {
    TextrelWindow *w = WindowAt(window);
    if (!w)
        return;
    w->windowColour = windowColour;
    w->textColour = textColour;
    w->textScale = textScale;
    // Percentages of the screen into virtual 640 x 480 units.
    w->x = x * 6.4f;
    // An x of 50 and a y of 25 give 320 and 120 units.
    w->y = y * 4.8f;
    // With automatic sizing on, the next print replaces this width and height.
    w->width = width * 6.4f;
    w->height = height * 4.8f;
}

void TextrelSetWindowTitle(DWORD window, D3DCOLOR titleBarColour, float titleScale,
                           D3DCOLOR leftColour, const char *leftTitle, D3DCOLOR rightColour,
                           const char *rightTitle) {
    TextrelWindow *w = WindowAt(window);
    if (!w)
        return;
    CopyTitle(w->leftTitle, leftTitle);
    CopyTitle(w->rightTitle, rightTitle);
    w->titleBarColour = titleBarColour;
    w->titleScale = titleScale;
    w->leftTitleColour = leftColour;
    w->rightTitleColour = rightColour;
    // Measured from the buffer after copying, so that a title kept by passing null is still
    // measured at the new scale.
    w->leftTitleWidth = (w->leftTitle ? TextrelGetTextWidth(titleScale, w->leftTitle) : 0) + 10;
}

// Formats into a temporary string and then places it character by character from the cursor, so
// successive prints continue the same line.
void TextrelPrintWindow(DWORD window, const char *format, ...) {
    TextrelWindow *w = WindowInUse(window);
    // A window no character wide has no room on its lines for any text.
    if (!w || !w->text || !format || w->lines == 0 || w->columns < 2)
        return;

    // Output beyond this many characters is cut: 21 columns and 5 lines allow 22 * 6 = 132.
    size_t limit = (static_cast<size_t>(w->columns) + 1) * (static_cast<size_t>(w->lines) + 1);
    char *formatted = static_cast<char *>(malloc(limit + 1));
    if (!formatted)
        return;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(formatted, limit + 1, format, arguments);
    va_end(arguments);
    DWORD length = static_cast<DWORD>(strlen(formatted));

    const DWORD columns = w->columns;
    char *text = w->text;
    DWORD line = w->cursor / columns;
    DWORD column = w->cursor % columns;
    for (DWORD i = 0; i < length; ++i) {
        char ch = formatted[i];
        // The space that breaks a line is not stored. The look-ahead sees only the text of this
        // call, so a word split over two prints is not moved as a whole.
        if (ch == ' ' && BreaksLineAt(formatted, i, length, column, columns)) {
            text[w->cursor] = 0;
            ++line;
            w->cursor = line * columns;
            column = 0;
            continue;
        }
        // The last byte of a line is reserved for its zero, and the byte after it already begins
        // the next line.
        if (column == columns - 1) {
            text[w->cursor] = 0;
            ++w->cursor;
            ++line;
            column = 0;
        }
        // Scrolling waits until another character arrives, so a final line break does not yet push
        // out the top line.
        if (line >= w->lines) {
            memmove(text, text + columns, static_cast<size_t>(w->lines - 1) * columns);
            // Clears the freed line. In a window of one line the move above copies nothing and
            // this empties the only line.
            memset(text + static_cast<size_t>(w->lines - 1) * columns, 0, columns);
            w->cursor -= columns;
            --line;
            column = 0;
        }
        if (ch == '\n') {
            text[w->cursor] = 0;
            ++line;
            w->cursor = line * columns;
            column = 0;
        } else {
            // No zero has to follow, because the bytes ahead of the cursor are still zero from the
            // allocation or the last scroll.
            text[w->cursor] = ch;
            ++w->cursor;
            ++column;
        }
    }
    free(formatted);
    if (w->flags & TEXTREL_FLAG_AUTO_SIZE)
        TextrelAdjustWindowSize(window, 0);
}

float TextrelGetTextWidth(float scale, const char *text) {
    float width = 0.0f;
    if (!text)
        return width;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; ++c) {
        // Digits all measure as wide as "0", so that figures line up.
        unsigned glyph = *c >= '0' && *c <= '9' ? '0' : *c;
        // These are the advances of TextrelDrawText without the screen scale, so the result does
        // not depend on the resolution.
        if (scale >= 0)
            width += *c == ' ' ? scale * 10.0f : textrelLargeWidth[glyph] * 255.0f * scale;
        else
            width += *c == ' ' ? 5.0f : textrelSmallWidth[glyph] * 255.0f;
    }
    return width;
}

void TextrelAdjustWindowSize(DWORD window, DWORD mode) {
    TextrelWindow *w = WindowInUse(window);
    if (!w || !w->text)
        return;
    if (mode == 0 || mode == 1) {
        float width = 0.0f;
        if (w->flags & TEXTREL_FLAG_TITLE) {
            width = TextrelGetTextWidth(w->titleScale, w->leftTitle);
            if (w->rightTitle)
                width += TextrelGetTextWidth(w->titleScale, w->rightTitle) + 12.0f;
        }
        for (DWORD i = 0; i < w->lines; ++i) {
            float lineWidth = TextrelGetTextWidth(w->textScale, w->text + i * w->columns);
            if (lineWidth > width)
                width = lineWidth;
        }
        // A widest line of 100 gives a width of 114: the text runs from 6 to 106, and the clip
        // edge lies at 108.
        w->width = width - 2.0f + 16.0f;
    }
    if (mode == 0 || mode == 2) {
        DWORD last = 0;
        // A cursor of 0 means that nothing has been printed; the height then covers one line.
        if (w->cursor != 0 && w->lines >= 2) {
            for (last = w->lines - 1; last > 0; --last) {
                if (w->text[last * w->columns] != 0)
                    break;
            }
        }
        float lineHeight = w->textScale > 0 ? w->textScale * largeLineHeight : smallLineHeight;
        w->height = (last + 1) * lineHeight + 16.0f;
    }
}

DWORD TextrelCreateDefaultWindow(float x, float y, DWORD width, const char *title,
                                 const char *text) {
    if (!title && !text)
        return 0xFFFFFFFF;
    D3DCOLOR textColour = title ? 0xFFFFFFFF : 0xFFFFFF30;
    D3DCOLOR windowColour = title ? 0xE02030FF : 0xE02020B0;
    // A note has a single line, so its text has to fit the width; longer text scrolls and leaves
    // only its end.
    DWORD handle = TextrelCreateWindow(width, title ? 50 : 1);
    if (handle == 0)
        return 0;
    TextrelSetWindow(handle, windowColour, textColour, 0.5f, x, y, 20, 20);
    if (title) {
        // The right title shows the four key-cap icons of the font.
        TextrelSetWindowTitle(handle, 0xE02020B0, 0.6f, 0xFFFFFF30, title, 0xFFFFFF30,
                              "\x01\x02\x03\x04");
    }
    // The "%s" keeps percent signs in the text from being read as formats.
    if (text)
        TextrelPrintWindow(handle, "%s", text);
    DWORD commands = TEXTREL_AUTO_SIZE;
    if (!text)
        commands |= TEXTREL_HIDE_BODY;
    if (!title)
        commands |= TEXTREL_HIDE_TITLE;
    // Comes after the printing, so that the size is computed once from the finished text.
    TextrelSetWindowFlags(handle, commands);
    return handle;
}
