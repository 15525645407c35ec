// The GDI subset: device contexts of the screen, a window's client area or
// the whole window; stock pens and brushes; rectangles and real text drawn
// into the window's client pixels.
#include "platform/host/host.h"
#include "platform/host/text.h"
#include "platform/win32/host_messages.h"
#include "platform/win32/test_hooks.h"
#include "platform/win32/window_table.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace platform::win32 {
namespace {

// The state behind one HDC. It keeps the window's handle and not its record, so each drawing call
// looks the window up again and notices when it has gone.
struct DeviceContext {
    HWND window = nullptr; // null: the screen
    bool wholeWindow = false;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    int backgroundMode = OPAQUE;
    COLORREF textColour = RGB(0, 0, 0);
    // Set by Rectangle and TextOutA once they have drawn; ReleaseDC presents the window only when
    // it is set.
    bool drew = false;
};

struct GdiState {
    std::map<uintptr_t, DeviceContext> contexts;
    // Grows by 0x10 for each context and is not wound back on release, so a released handle stays
    // unknown until ResetGdi.
    uintptr_t nextHandle = 0x40000;
};
GdiState g_gdi;

// Stock objects are fixed handles: a base plus the stock index.
constexpr uintptr_t kStockBase = 0x50000;
constexpr COLORREF kBackgroundColour = RGB(255, 255, 255);

HGDIOBJ Stock(int index) {
    return reinterpret_cast<HGDIOBJ>(kStockBase + index);
}

// The kind of a stock object is told by its handle value alone, which is how SelectObject finds
// the slot to change.
bool IsStockPen(HGDIOBJ object) {
    return object == Stock(WHITE_PEN) || object == Stock(BLACK_PEN) || object == Stock(NULL_PEN);
}
bool IsStockBrush(HGDIOBJ object) {
    return object == Stock(WHITE_BRUSH) || object == Stock(BLACK_BRUSH) ||
           object == Stock(NULL_BRUSH);
}

// A COLORREF holds red in its low byte, the pixels hold it in the third: RGB(255, 128, 0) is
// 0x0080FF and becomes 0xFF8000. Green stays where it is.
uint32_t PixelOf(COLORREF colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The pointer leads into the map and stays good while other contexts come and go, until this one
// is erased or ResetGdi runs.
DeviceContext *FindContext(HDC dc) {
    auto found = g_gdi.contexts.find(reinterpret_cast<uintptr_t>(dc));
    return found == g_gdi.contexts.end() ? nullptr : &found->second;
}

HDC NewContext(HWND window, bool wholeWindow) {
    // A null window passes, since it stands for the screen; a handle that is no longer a window
    // gets no context.
    if (window && !IsWindow(window))
        return nullptr;
    // Drawing goes over the picture the window shows, not under one still
    // owed to it.
    if (window)
        WantPictures();
    DeviceContext context;
    context.window = window;
    context.wholeWindow = wholeWindow;
    context.pen = Stock(BLACK_PEN);
    context.brush = Stock(WHITE_BRUSH);
    uintptr_t handle = g_gdi.nextHandle;
    g_gdi.nextHandle += 0x10;
    g_gdi.contexts[handle] = context;
    return reinterpret_cast<HDC>(handle);
}

// Where the context draws: the window's client pixels, and the offset from
// the context's coordinates to them (a window context starts above the
// menu bar).
struct Target {
    host::ClientPixels pixels;
    int offsetY = 0;
};

// False for a screen context, a window that has gone or one without pixels. Rectangle and TextOutA
// then report success and draw nothing.
bool TargetOf(const DeviceContext &context, Target *target) {
    const Window *window = context.window ? FindWindowRecord(context.window) : nullptr;
    if (!window)
        return false;
    target->pixels = host::WindowClientPixels(context.window);
    // With a menu bar 20 pixels high, y = 25 in a window context is client row 5, while y = 0 to
    // 19 turns negative and is cut off by the clipping.
    target->offsetY = context.wholeWindow ? -MenuHeightOf(*window) : 0;
    return target->pixels.pixels != nullptr;
}

// Right and bottom are excluded. Callers may pass coordinates outside the pixels, because the
// rectangle is clipped here before memory is touched.
void Fill(const host::ClientPixels &pixels, int left, int top, int right, int bottom,
          uint32_t colour) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, pixels.width);
    bottom = std::min(bottom, pixels.height);
    // An empty or reversed rectangle must not give std::fill an end before its start. For a width
    // of 100, left 120 and right 130 are clipped to 120 and 100, and the larger of the two makes
    // the range empty.
    for (int y = top; y < bottom; ++y)
        std::fill(pixels.pixels + static_cast<size_t>(y) * pixels.pitch + left,
                  pixels.pixels + static_cast<size_t>(y) * pixels.pitch + std::max(left, right),
                  colour);
}

std::string TextOf(LPCSTR text, int length) {
    if (!text || length <= 0)
        return {};
    // Stops at a terminator inside the given length, so "abc" with length 10 yields three
    // characters; text without a terminator is cut at the length.
    return std::string(text, strnlen(text, static_cast<size_t>(length)));
}

} // namespace

void ResetGdi() {
    // Drops each open context without presenting its window, and numbering starts again from the
    // first handle.
    g_gdi = GdiState{};
}

} // namespace platform::win32

using namespace platform::win32;

HDC WINAPI GetDC(HWND window) {
    return NewContext(window, false);
}

HDC WINAPI GetWindowDC(HWND window) {
    return NewContext(window, true);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    DeviceContext *context = FindContext(dc);
    // The window must be the one the context was made for, null for the screen; otherwise the
    // context stays open and 0 is returned.
    if (!context || context->window != window)
        return 0;
    // Copied first, because the erase destroys the context it is read from.
    bool drew = context->drew;
    g_gdi.contexts.erase(reinterpret_cast<uintptr_t>(dc));
    // What GDI drew appears when the drawing is done.
    if (drew)
        platform::host::PresentWindow(window);
    return 1;
}

int WINAPI GetDeviceCaps(HDC dc, int index) {
    if (!FindContext(dc))
        return 0;
    // The answers describe the primary desktop, whichever window the context belongs to.
    platform::host::Desktop desktop = platform::host::PrimaryDesktop();
    switch (index) {
    case BITSPIXEL:
        return desktop.bpp;
    case HORZRES:
        return desktop.width;
    case VERTRES:
        return desktop.height;
    default:
        return 0;
    }
}

HGDIOBJ WINAPI GetStockObject(int object) {
    switch (object) {
    case WHITE_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        return Stock(object);
    default:
        return nullptr;
    }
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext *context = FindContext(dc);
    if (!context)
        return nullptr;
    // The object's kind picks the slot, so selecting a pen leaves the brush alone. An object that
    // is neither changes nothing and returns null.
    HGDIOBJ *slot = IsStockPen(object)     ? &context->pen
                    : IsStockBrush(object) ? &context->brush
                                           : nullptr;
    if (!slot)
        return nullptr;
    // The first pen selected into a new context returns the black pen and the first brush the
    // white one, so a caller can put them back.
    HGDIOBJ previous = *slot;
    *slot = object;
    return previous;
}

int WINAPI SetBkMode(HDC dc, int mode) {
    DeviceContext *context = FindContext(dc);
    // Zero can signal failure because neither mode has that value.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = context->backgroundMode;
    context->backgroundMode = mode;
    return previous;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
    DeviceContext *context = FindContext(dc);
    if (!context)
        return 0xFFFFFFFF; // CLR_INVALID
    COLORREF previous = context->textColour;
    context->textColour = colour;
    return previous;
}

// The right and bottom edges are excluded; with the null pen the fill is one
// pixel smaller still, with a pen the one-pixel outline is in the pen's
// colour.
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext *context = FindContext(dc);
    if (!context)
        return FALSE;
    Target target;
    if (!TargetOf(*context, &target))
        return TRUE;
    top += target.offsetY;
    bottom += target.offsetY;
    // Rectangle(0, 0, 10, 10) with a pen outlines pixels 0 to 9 and fills 1 to 8; with the null
    // pen it fills 0 to 8 and has no outline.
    bool pen = context->pen != Stock(NULL_PEN);
    if (context->brush != Stock(NULL_BRUSH)) {
        // Black and white read the same in either byte order, so PixelOf is not needed.
        uint32_t colour = context->brush == Stock(BLACK_BRUSH) ? 0 : 0xFFFFFF;
        if (pen)
            Fill(target.pixels, left + 1, top + 1, right - 1, bottom - 1, colour);
        else
            Fill(target.pixels, left, top, right - 1, bottom - 1, colour);
    }
    if (pen) {
        uint32_t colour = context->pen == Stock(WHITE_PEN) ? 0xFFFFFF : 0;
        // The four edges are one-pixel strips that overlap at the corners, which does no harm as
        // they share one colour.
        Fill(target.pixels, left, top, right, top + 1, colour);
        Fill(target.pixels, left, bottom - 1, right, bottom, colour);
        Fill(target.pixels, left, top, left + 1, bottom, colour);
        Fill(target.pixels, right - 1, top, right, bottom, colour);
    }
    context->drew = true;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
    // Null text is accepted when the length is zero or less and measures as an empty string. The
    // context only has to exist; its settings do not affect the size.
    if (!FindContext(dc) || !size || (length > 0 && !text))
        return FALSE;
    int width = 0, height = 0;
    platform::host::MeasureText(TextOf(text, length), &width, &height);
    size->cx = width;
    size->cy = height;
    return TRUE;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    DeviceContext *context = FindContext(dc);
    if (!context || (length > 0 && !text))
        return FALSE;
    Target target;
    if (!TargetOf(*context, &target))
        return TRUE;
    std::string line = TextOf(text, length);
    y += target.offsetY;
    // The background has to be filled before the text is drawn, or it would cover the letters. In
    // TRANSPARENT mode the pixels between them stay as they were.
    if (context->backgroundMode == OPAQUE) {
        int width = 0, height = 0;
        platform::host::MeasureText(line, &width, &height);
        Fill(target.pixels, x, y, x + width, y + height, PixelOf(kBackgroundColour));
    }
    RECT clip{0, 0, target.pixels.width, target.pixels.height};
    platform::host::DrawText(target.pixels, x, y, line, PixelOf(context->textColour), clip);
    context->drew = true;
    return TRUE;
}
