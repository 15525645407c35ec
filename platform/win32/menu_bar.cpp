// The window's menu bar: attaching a menu to a window, and the bar in use.
// The bar is entered by a click on a title, by F10, or by Alt pressed and
// released alone; it takes the user's keys and mouse events until a choice,
// Escape or a click elsewhere ends it. WM_ENTERMENULOOP and WM_EXITMENULOOP
// are sent around its use; a choice posts WM_COMMAND after the loop ends.
#include "platform/win32/menu_bar.h"
#include "platform/host/window.h"
#include "platform/host/key_codes.h"
#include "platform/win32/menu_bar_drawing.h"
#include "platform/win32/menus.h"
#include "platform/win32/window_metrics.h"
#include "platform/win32/window_table.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform::win32 {
namespace {

struct BarInUse {
    HWND window = nullptr; // null while no bar is in use
    int title = -1;        // the highlighted title
    bool open = false;     // its dropdown box is shown
    int item = -1;         // the highlighted item of the box
};
BarInUse g_use;
// The window whose Alt key went down with nothing else since: its release
// enters the bar.
HWND g_altAlone = nullptr;
// Where the pointer was last reported, in window coordinates: a box that
// opens under a pointer at rest is told of it again (the pointer entered the
// box's pop-up) without the user moving it.
POINT g_pointer{-1, -1};

const std::vector<menus::MenuItem> &ItemsOf(HMENU menu) {
    static const std::vector<menus::MenuItem> none;
    const std::vector<menus::MenuItem> *items = menus::Items(menu);
    return items ? *items : none;
}

bool Grayed(const menus::MenuItem &item) {
    return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

int IndexAt(const std::vector<RECT> &rects, int x, int y) {
    for (size_t i = 0; i < rects.size(); ++i)
        if (x >= rects[i].left && x < rects[i].right && y >= rects[i].top && y < rects[i].bottom)
            return static_cast<int>(i);
    return -1;
}

// The width the bar may use: the client's in a window, the mode's in full
// screen.
int SpaceWidth(HWND window, bool *emulated) {
    int width = 0, height = 0;
    *emulated = host::EmulatedModeOf(window, &width, &height);
    return *emulated ? width : host::MenuBarPixels(window).width;
}

// The width a dropdown box may use: on a desktop it is a window of its own
// and may reach to the monitor's edge; else the bar's.
int BoxSpaceWidth(HWND window) {
    int room = 0;
    if (host::MenuBoxLeavesWindow(window, &room))
        return room;
    bool emulated = false;
    return SpaceWidth(window, &emulated);
}

HMENU OpenPopup() {
    const std::vector<menus::MenuItem> &titles = ItemsOf(LiveMenuOf(g_use.window));
    if (!g_use.open || g_use.title < 0 || g_use.title >= static_cast<int>(titles.size()))
        return nullptr;
    return titles[g_use.title].popup;
}

PopupLayout OpenPopupLayout() {
    HMENU popup = OpenPopup();
    int space = BoxSpaceWidth(g_use.window);
    std::vector<RECT> titles = LayoutMenuTitles(LiveMenuOf(g_use.window));
    int left = g_use.title >= 0 && g_use.title < static_cast<int>(titles.size())
                   ? static_cast<int>(titles[g_use.title].left)
                   : 0;
    // The strip is cut at the window's edge: a title beyond it hangs its box
    // from that edge.
    bool emulated = false;
    int barWidth = SpaceWidth(g_use.window, &emulated);
    if (left >= barWidth) {
        RECT box = LayoutPopup(popup, 0, space).box;
        left = std::max(barWidth - static_cast<int>(box.right - box.left), 0);
    }
    return LayoutPopup(popup, left, space);
}

// Shows the bar as it is now: in a window the strip is redrawn and the box
// shown in a pop-up window of its own (laid over the client without a
// desktop); in full screen both are laid over the picture.
void Show() {
    HWND window = g_use.window;
    HMENU bar = LiveMenuOf(window);
    bool emulated = false;
    int space = SpaceWidth(window, &emulated);
    std::vector<host::MenuOverlay> overlays;
    if (emulated) {
        host::MenuOverlay strip;
        strip.width = space;
        strip.height = kMenuBarHeight;
        strip.pixels.resize(static_cast<size_t>(space) * kMenuBarHeight);
        DrawMenuStrip(host::ClientPixels{strip.pixels.data(), space, kMenuBarHeight, space}, bar,
                      g_use.title);
        overlays.push_back(std::move(strip));
    } else {
        DrawMenuStrip(host::MenuBarPixels(window), bar, g_use.title);
    }
    if (HMENU popup = OpenPopup()) {
        PopupLayout layout = OpenPopupLayout();
        host::MenuOverlay box;
        box.x = layout.box.left;
        box.y = layout.box.top;
        box.width = layout.box.right - layout.box.left;
        box.height = layout.box.bottom - layout.box.top;
        box.pixels = DrawPopup(popup, layout, g_use.item);
        int room = 0;
        if (!host::MenuBoxLeavesWindow(window, &room) || !host::ShowMenuBoxWindow(window, &box))
            overlays.push_back(std::move(box));
    } else {
        host::ShowMenuBoxWindow(window, nullptr);
    }
    host::SetMenuOverlays(window, std::move(overlays));
    host::PresentWindow(window);
}

void Leave() {
    HWND window = g_use.window;
    g_use = BarInUse{};
    host::ShowMenuBoxWindow(window, nullptr);
    host::SetMenuOverlays(window, {});
    RefreshMenuBar(window);
    SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
}

// Chooses a command: the loop ends, then the command arrives through the
// queue. Grayed items, separators and popups choose nothing.
void Choose(const menus::MenuItem &item) {
    if (Grayed(item) || (item.flags & (MF_SEPARATOR | MF_POPUP)))
        return;
    HWND window = g_use.window;
    WORD command = static_cast<WORD>(item.id);
    Leave();
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// The next item a highlight may rest on (everything but separators), from
// `from` in the direction of `step`; from -1 the first or the last.
int NextItem(HMENU popup, int from, int step) {
    const std::vector<menus::MenuItem> &items = ItemsOf(popup);
    int count = static_cast<int>(items.size());
    int index = from;
    for (int i = 0; i < count; ++i) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (!(items[index].flags & MF_SEPARATOR))
            return index;
    }
    return -1;
}

// Highlights a title and opens its box; a title that is a command itself is
// chosen at once.
void OpenTitle(int title, bool highlightFirst) {
    const std::vector<menus::MenuItem> &titles = ItemsOf(LiveMenuOf(g_use.window));
    if (title < 0 || title >= static_cast<int>(titles.size()))
        return;
    g_use.title = title;
    if (!(titles[title].flags & MF_POPUP)) {
        Choose(titles[title]);
        return;
    }
    g_use.open = true;
    g_use.item = highlightFirst ? NextItem(titles[title].popup, -1, 1) : -1;
}

void Enter(HWND window, int title, bool open) {
    g_altAlone = nullptr;
    g_use = BarInUse{window, title, false, -1};
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    // The program may have closed the window meanwhile.
    if (g_use.window != window)
        return;
    if (open)
        OpenTitle(title, false);
    if (g_use.window == window)
        Show();
}

// A letter chooses the item (or opens the title) whose underlined letter it
// is.
void Mnemonic(int virtualKey) {
    // Virtual keys of letters are their upper-case characters.
    char letter = static_cast<char>(virtualKey);
    const std::vector<menus::MenuItem> &items =
        ItemsOf(g_use.open ? OpenPopup() : LiveMenuOf(g_use.window));
    for (size_t i = 0; i < items.size(); ++i) {
        if (ParseMenuLabel(items[i].text).mnemonic != letter)
            continue;
        if (!g_use.open) {
            OpenTitle(static_cast<int>(i), true);
        } else {
            g_use.item = static_cast<int>(i);
            Choose(items[i]);
        }
        return;
    }
}

void KeyInUse(int virtualKey) {
    int titleCount = static_cast<int>(ItemsOf(LiveMenuOf(g_use.window)).size());
    HMENU popup = OpenPopup();
    switch (virtualKey) {
    case VK_ESCAPE:
        // The first Escape closes the box, the next leaves the bar.
        if (g_use.open) {
            g_use.open = false;
            g_use.item = -1;
        } else {
            Leave();
        }
        break;
    case VK_MENU:
    case VK_F10:
        Leave();
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (titleCount > 0) {
            int step = virtualKey == VK_LEFT ? titleCount - 1 : 1;
            int title = (g_use.title + step) % titleCount;
            if (g_use.open)
                OpenTitle(title, true);
            else
                g_use.title = title;
        }
        break;
    case VK_DOWN:
    case VK_UP:
        if (!popup)
            OpenTitle(g_use.title, true);
        else
            g_use.item = NextItem(popup, g_use.item, virtualKey == VK_DOWN ? 1 : -1);
        break;
    case VK_RETURN:
        if (!popup) {
            OpenTitle(g_use.title, true);
        } else if (g_use.item >= 0) {
            const std::vector<menus::MenuItem> &items = ItemsOf(popup);
            if (g_use.item < static_cast<int>(items.size()))
                Choose(items[g_use.item]);
        }
        break;
    default:
        if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
            Mnemonic(virtualKey);
        break;
    }
}

void MouseInUse(const host::Event &event) {
    bool moved = event.x != g_pointer.x || event.y != g_pointer.y;
    g_pointer = POINT{event.x, event.y};
    int x = 0, y = 0;
    bool inside = host::MenuPointFromWindowPoint(event.window, event.x, event.y, &x, &y);
    int title = inside ? IndexAt(LayoutMenuTitles(LiveMenuOf(g_use.window)), x, y) : -1;
    HMENU popup = OpenPopup();
    PopupLayout layout = popup ? OpenPopupLayout() : PopupLayout{};
    bool inBox = inside && popup && x >= layout.box.left && x < layout.box.right &&
                 y >= layout.box.top && y < layout.box.bottom;
    int item = inBox ? IndexAt(layout.items, x, y) : -1;
    if (item >= 0 && (ItemsOf(popup)[item].flags & MF_SEPARATOR))
        item = -1;
    switch (event.kind) {
    case host::EventKind::MouseMove:
        if (!moved)
            break;
        if (title >= 0 && title != g_use.title) {
            if (g_use.open)
                OpenTitle(title, false);
            else
                g_use.title = title;
        } else if (inBox) {
            g_use.item = item;
        }
        break;
    case host::EventKind::MouseDown:
        // A click on the open title closes the bar, as does a click
        // anywhere outside it.
        if (title >= 0 && !(title == g_use.title && g_use.open))
            OpenTitle(title, false);
        else if (!inBox)
            Leave();
        break;
    case host::EventKind::MouseUp:
        if (item >= 0)
            Choose(ItemsOf(popup)[item]);
        break;
    default:
        break;
    }
}

bool TakeWhileInUse(const host::Event &event) {
    switch (event.kind) {
    case host::EventKind::KeyDown:
        KeyInUse(host::VirtualKeyOfHostKey(event.key));
        break;
    case host::EventKind::KeyUp:
        return true;
    case host::EventKind::MouseMove:
    case host::EventKind::MouseDown:
    case host::EventKind::MouseUp:
        MouseInUse(event);
        break;
    case host::EventKind::FocusLost:
        // The box's own pop-up took the focus as it was shown: the bar stays.
        if (host::ReclaimFocusFromMenuBox(event.window))
            return true;
        Leave();
        return false;
    case host::EventKind::Moved:
    case host::EventKind::Resized:
    case host::EventKind::Minimized:
        // The bar closes (its box would stay behind) and the program still
        // hears of the change.
        Leave();
        return false;
    default:
        return false;
    }
    if (g_use.window)
        Show();
    return true;
}

bool TakeKey(const host::Event &event) {
    int virtualKey = host::VirtualKeyOfHostKey(event.key);
    bool down = event.kind == host::EventKind::KeyDown;
    if (virtualKey == VK_MENU) {
        if (down && !event.repeat)
            g_altAlone = event.window;
        if (down || g_altAlone != event.window || !LiveMenuOf(event.window))
            return false;
        Enter(event.window, 0, false);
        return true;
    }
    if (down)
        g_altAlone = nullptr;
    bool plain = (event.modifiers & (host::kModShift | host::kModControl | host::kModAlt)) == 0;
    if (down && virtualKey == VK_F10 && plain && LiveMenuOf(event.window)) {
        Enter(event.window, 0, false);
        return true;
    }
    return false;
}

// Outside its use the bar answers clicks on its strip; in full screen it is
// hidden then and the picture gets every click.
bool TakeMouse(const host::Event &event) {
    g_altAlone = nullptr;
    g_pointer = POINT{event.x, event.y};
    int width = 0, height = 0;
    HMENU bar = LiveMenuOf(event.window);
    if (!bar || host::EmulatedModeOf(event.window, &width, &height))
        return false;
    int x = 0, y = 0;
    if (!host::MenuPointFromWindowPoint(event.window, event.x, event.y, &x, &y) ||
        y >= kMenuBarHeight)
        return false;
    if (event.kind == host::EventKind::MouseDown && event.button == 1) {
        int title = IndexAt(LayoutMenuTitles(bar), x, y);
        if (title >= 0)
            Enter(event.window, title, true);
    }
    return true;
}

} // namespace

bool MenuBarTakesEvent(const host::Event &event) {
    if (g_use.window && g_use.window == event.window)
        return TakeWhileInUse(event);
    switch (event.kind) {
    case host::EventKind::KeyDown:
    case host::EventKind::KeyUp:
        return TakeKey(event);
    case host::EventKind::MouseMove:
    case host::EventKind::MouseDown:
    case host::EventKind::MouseUp:
        return TakeMouse(event);
    default:
        return false;
    }
}

bool OpenMenuOfMnemonic(HWND window, int character) {
    HMENU bar = LiveMenuOf(window);
    if (!bar || g_use.window || character <= 0 || character > 0xFF)
        return false;
    char letter = static_cast<char>(std::toupper(character));
    const std::vector<menus::MenuItem> &titles = ItemsOf(bar);
    for (size_t i = 0; i < titles.size(); ++i) {
        if (ParseMenuLabel(titles[i].text).mnemonic != letter)
            continue;
        Enter(window, static_cast<int>(i), false);
        if (g_use.window == window) {
            OpenTitle(static_cast<int>(i), true);
            if (g_use.window == window)
                Show();
        }
        return true;
    }
    return false;
}

void RefreshMenuBar(HWND window) {
    if (g_use.window && g_use.window == window) {
        Show();
        return;
    }
    const Window *record = FindWindowRecord(window);
    if (!record || !record->menu)
        return;
    DrawMenuStrip(host::MenuBarPixels(window), LiveMenuOf(window), -1);
    host::PresentWindow(window);
}

HMENU LiveMenuOf(HWND window) {
    const Window *record = FindWindowRecord(window);
    return record && menus::IsMenu(record->menu) ? record->menu : nullptr;
}

HMENU DetachDestroyedMenu(HWND window) {
    const Window *record = FindWindowRecord(window);
    if (record && record->menu && !menus::IsMenu(record->menu))
        ChangeWindowMenu(window, nullptr);
    return LiveMenuOf(window);
}

void ForgetMenuBar(HWND window) {
    if (g_use.window == window)
        g_use = BarInUse{};
    if (g_altAlone == window)
        g_altAlone = nullptr;
}

void ResetMenuBar() {
    g_use = BarInUse{};
    g_altAlone = nullptr;
    g_pointer = POINT{-1, -1};
}

} // namespace platform::win32

using namespace platform::win32;

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
    if (!FindWindowRecord(window))
        return FALSE;
    if (menu && !platform::menus::IsMenu(menu))
        return FALSE;
    // A bar in use on the window ends with its menu.
    if (g_use.window == window)
        Leave();
    ChangeWindowMenu(window, menu);
    return TRUE;
}

HMENU WINAPI GetMenu(HWND window) {
    return DetachDestroyedMenu(window);
}

BOOL WINAPI DrawMenuBar(HWND window) {
    if (!DetachDestroyedMenu(window))
        return FALSE;
    RefreshMenuBar(window);
    return TRUE;
}
