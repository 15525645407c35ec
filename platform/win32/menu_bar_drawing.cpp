/*
 * Turns the items of a menu handle into rectangles and pixels. ParseMenuLabel splits an item's
 * text, the two layout functions add up measured text widths into rectangles, and the drawing
 * functions paint into those rectangles. The mouse handling in menu_bar.cpp tests the same
 * rectangles, so what is painted and what answers a click agree only while both use one layout.
 * Nothing is cached: each call reads the items and measures the text again.
 */
#include "platform/win32/menu_bar_drawing.h"
#include "platform/host/text.h"
#include "platform/win32/menus.h"
#include "platform/win32/window_metrics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform::win32 {
namespace {

// Added on both sides of a title's text.
constexpr int kTitlePadding = 7;
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 7;
constexpr int kCheckColumn = 24; // left of an item's text, where its check mark goes
constexpr int kRightMargin = 20; // right of the key label
constexpr int kKeyLabelGap = 28; // at least between the text and the key label
constexpr int kBorder = 1;

constexpr uint32_t kBarColour = 0xF0F0F0;
constexpr uint32_t kBoxColour = 0xF9F9F9;
constexpr uint32_t kBoxBorderColour = 0x979797;
constexpr uint32_t kTitleHighlightColour = 0xCCE8FF;
constexpr uint32_t kItemHighlightColour = 0x91C9F7;
constexpr uint32_t kTextColour = 0x000000;
constexpr uint32_t kGrayedTextColour = 0x8C8C8C;
constexpr uint32_t kSeparatorColour = 0xD0D0D0;

int TextWidth(const std::string &text) {
    int width = 0, height = 0;
    host::MeasureText(text, &width, &height);
    return width;
}

// The sample has a capital and a descender, so every label is centred by one height, whatever
// letters it has.
int TextHeight() {
    int width = 0, height = 0;
    host::MeasureText("Ag", &width, &height);
    return height;
}

void FillRect(const host::ClientPixels &target, RECT rect, uint32_t colour) {
    // The rectangle is cut to the target, so callers may pass one that reaches past an edge, as a
    // title beyond the strip does. An empty or inverted rectangle paints nothing. Pitch counts
    // pixels, not bytes.
    int left = std::max(0, static_cast<int>(rect.left));
    int top = std::max(0, static_cast<int>(rect.top));
    int right = std::min(target.width, static_cast<int>(rect.right));
    int bottom = std::min(target.height, static_cast<int>(rect.bottom));
    for (int y = top; y < bottom; ++y)
        std::fill_n(target.pixels + static_cast<size_t>(y) * target.pitch + left,
                    std::max(right - left, 0), colour);
}

// A check mark two pixels thick, its short stroke ending at the bottom
// point (x, y).
void DrawCheckMark(const host::ClientPixels &target, int x, int y, uint32_t colour) {
    auto stroke = [&](int x0, int y0, int x1, int y1) {
        // Stepping along the longer axis leaves no gaps in the line. The division below needs two
        // different end points; the strokes used here take 3 and 6 steps.
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            int px = x0 + (x1 - x0) * i / steps;
            int py = y0 + (y1 - y0) * i / steps;
            FillRect(target, RECT{px, py, px + 1, py + 2}, colour);
        }
    };
    stroke(x - 3, y - 3, x, y);
    stroke(x, y, x + 6, y - 6);
}

// Text with its mnemonic underlined, its top-left corner at x, y.
void DrawLabelText(const host::ClientPixels &target, int x, int y, const MenuLabel &label,
                   uint32_t colour) {
    RECT whole{0, 0, target.width, target.height};
    host::DrawText(target, x, y, label.shown, colour, whole);
    if (label.mnemonicIndex < 0)
        return;
    // The underline starts where the text before the letter ends, so that prefix is measured in
    // pixels; mnemonicIndex counts characters.
    int before = TextWidth(label.shown.substr(0, label.mnemonicIndex));
    int letter = TextWidth(label.shown.substr(label.mnemonicIndex, 1));
    int underline = y + TextHeight() - 2;
    FillRect(target, RECT{x + before, underline, x + before + letter, underline + 1}, colour);
}

bool Grayed(const menus::MenuItem &item) {
    return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

} // namespace

// "&Save\tCtrl+S" gives shown "Save", key label "Ctrl+S", mnemonic 'S' at index 0. "A && &B" shows
// "A & B" with the mnemonic 'B' at index 4.
MenuLabel ParseMenuLabel(const std::string &text) {
    MenuLabel label;
    size_t tab = text.find('\t');
    std::string main = text.substr(0, tab);
    if (tab != std::string::npos)
        label.keyLabel = text.substr(tab + 1);
    for (size_t i = 0; i < main.size(); ++i) {
        // A '&' at the very end has no letter to mark and is shown as it is. Of several marked
        // letters the first becomes the mnemonic; the others just lose their '&'.
        if (main[i] == '&' && i + 1 < main.size()) {
            ++i;
            if (main[i] != '&' && label.mnemonicIndex < 0) {
                // Taken before the letter is appended, so the current length is the letter's
                // index.
                label.mnemonicIndex = static_cast<int>(label.shown.size());
                label.mnemonic =
                    static_cast<char>(std::toupper(static_cast<unsigned char>(main[i])));
            }
        }
        label.shown += main[i];
    }
    return label;
}

std::vector<RECT> LayoutMenuTitles(HMENU bar) {
    std::vector<RECT> titles;
    const std::vector<menus::MenuItem> *items = menus::Items(bar);
    if (!items)
        return titles;
    int x = 0;
    for (const menus::MenuItem &item : *items) {
        // The padding belongs to the title, so neighbours touch and no click falls between them. A
        // text 30 pixels wide makes a title of 44. The window's width is not considered here.
        int width = TextWidth(ParseMenuLabel(item.text).shown) + 2 * kTitlePadding;
        titles.push_back(RECT{x, 0, x + width, kMenuBarHeight});
        x += width;
    }
    return titles;
}

PopupLayout LayoutPopup(HMENU popup, int titleLeft, int spaceWidth) {
    PopupLayout layout;
    const std::vector<menus::MenuItem> *items = menus::Items(popup);
    if (!items)
        return layout;
    int textWidth = 0, keyWidth = 0;
    for (const menus::MenuItem &item : *items) {
        MenuLabel label = ParseMenuLabel(item.text);
        textWidth = std::max(textWidth, TextWidth(label.shown));
        keyWidth = std::max(keyWidth, TextWidth(label.keyLabel));
    }
    // The key column takes space only when some item has a key label. Texts up to 60 and key
    // labels up to 40 wide give 1 + 24 + 60 + 28 + 40 + 20 + 1 = 174; in a space of 300, a title
    // at 200 then gets its box at 126.
    int width = kBorder + kCheckColumn + textWidth + (keyWidth > 0 ? kKeyLabelGap + keyWidth : 0) +
                kRightMargin + kBorder;
    // A box that would leave the space on the right moves left.
    int left = std::max(0, std::min(titleLeft, spaceWidth - width));
    int y = kMenuBarHeight + kBorder;
    for (const menus::MenuItem &item : *items) {
        int height = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        // Separators get a rectangle too, so an index into the layout is also the index of the
        // menu item.
        layout.items.push_back(RECT{left + kBorder, y, left + width - kBorder, y + height});
        y += height;
    }
    layout.box = RECT{left, kMenuBarHeight, left + width, y + kBorder};
    return layout;
}

void DrawMenuStrip(const host::ClientPixels &target, HMENU bar, int selected) {
    if (!target.pixels)
        return;
    // Painted before the items are looked up, so a bar without a live menu shows as an empty
    // strip.
    FillRect(target, RECT{0, 0, target.width, target.height}, kBarColour);
    const std::vector<menus::MenuItem> *items = menus::Items(bar);
    if (!items)
        return;
    std::vector<RECT> titles = LayoutMenuTitles(bar);
    int textTop = (kMenuBarHeight - TextHeight()) / 2;
    for (size_t i = 0; i < titles.size(); ++i) {
        if (static_cast<int>(i) == selected)
            FillRect(target, titles[i], kTitleHighlightColour);
        const menus::MenuItem &item = (*items)[i];
        DrawLabelText(target, titles[i].left + kTitlePadding, textTop, ParseMenuLabel(item.text),
                      Grayed(item) ? kGrayedTextColour : kTextColour);
    }
}

std::vector<uint32_t> DrawPopup(HMENU popup, const PopupLayout &layout, int highlighted) {
    int width = layout.box.right - layout.box.left;
    int height = layout.box.bottom - layout.box.top;
    // The buffer starts out in the border colour, and the smaller fill below leaves a frame of
    // kBorder pixels. Negative sizes count as zero, as they would otherwise become huge when
    // converted to size_t.
    std::vector<uint32_t> pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0),
                                 kBoxBorderColour);
    const std::vector<menus::MenuItem> *items = menus::Items(popup);
    if (pixels.empty() || !items)
        return pixels;
    host::ClientPixels target{pixels.data(), width, height, width};
    FillRect(target, RECT{kBorder, kBorder, width - kBorder, height - kBorder}, kBoxColour);
    int textHeight = TextHeight();
    for (size_t i = 0; i < items->size() && i < layout.items.size(); ++i) {
        const menus::MenuItem &item = (*items)[i];
        const RECT &placed = layout.items[i];
        // The layout is in the bar's coordinates, while the buffer begins at the box's own corner.
        RECT rect{placed.left - layout.box.left, placed.top - layout.box.top,
                  placed.right - layout.box.left, placed.bottom - layout.box.top};
        if (item.flags & MF_SEPARATOR) {
            // Of the 7 rows of a separator the fourth is drawn, leaving 3 on either side.
            int middle = (rect.top + rect.bottom) / 2;
            FillRect(target, RECT{rect.left + kCheckColumn, middle, rect.right - 2, middle + 1},
                     kSeparatorColour);
            continue;
        }
        // The highlight goes under the check mark and text, so it must be painted first. Grayed
        // items can carry it as well.
        if (static_cast<int>(i) == highlighted)
            FillRect(target, rect, kItemHighlightColour);
        uint32_t colour = Grayed(item) ? kGrayedTextColour : kTextColour;
        // From this point the mark covers columns 6 to 15 and rows 7 to 14 of the item, inside the
        // check column.
        if (item.flags & MF_CHECKED)
            DrawCheckMark(target, rect.left + 9, rect.top + 13, colour);
        MenuLabel label = ParseMenuLabel(item.text);
        int textTop = rect.top + (kItemHeight - textHeight) / 2;
        DrawLabelText(target, rect.left + kCheckColumn, textTop, label, colour);
        if (!label.keyLabel.empty()) {
            // Key labels are aligned on the right; the widest one keeps exactly kKeyLabelGap from
            // the widest text.
            int keyLeft = rect.right - kRightMargin - TextWidth(label.keyLabel);
            host::DrawText(target, keyLeft, textTop, label.keyLabel, colour,
                           RECT{0, 0, width, height});
        }
    }
    return pixels;
}

} // namespace platform::win32
