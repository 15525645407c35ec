// How the menu bar and its dropdown boxes look: layout in the bar's own
// coordinates (the strip is rows 0 .. kMenuBarHeight - 1, a dropdown box
// hangs below it) and drawing with real text.
#pragma once

#include "platform/host/host.h"

#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {

// An item's text split for showing: '&' removed ("&&" shows one '&'), the
// letter after it remembered as the mnemonic, and the key label after the
// tab kept apart.
struct MenuLabel {
    std::string shown;
    std::string keyLabel;
    int mnemonicIndex = -1; // in `shown`
    char mnemonic = 0;      // upper case, 0 when there is none
};
MenuLabel ParseMenuLabel(const std::string &text);

// The titles' rectangles along the strip, one per item of the bar.
std::vector<RECT> LayoutMenuTitles(HMENU bar);

// A dropdown box under a title: its rectangle and one per item, kept inside
// a space of the given width.
struct PopupLayout {
    RECT box{};
    std::vector<RECT> items;
};
PopupLayout LayoutPopup(HMENU popup, int titleLeft, int spaceWidth);

// Draws the strip with the title `selected` (or -1) highlighted.
void DrawMenuStrip(const host::ClientPixels &target, HMENU bar, int selected);

// The pixels of the dropdown box (box-sized), item `highlighted` (or -1)
// highlighted.
std::vector<uint32_t> DrawPopup(HMENU popup, const PopupLayout &layout, int highlighted);

} // namespace platform::win32
