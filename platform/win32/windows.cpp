// Window classes and windows: creation and destruction, styles, geometry and
// visibility, with the messages Windows sends for each.
#include "platform/host/host.h"
#include "platform/machine/machine_profile.h"
#include "platform/win32/host_messages.h"
#include "platform/win32/icons.h"
#include "platform/win32/last_error.h"
#include "platform/win32/menu_bar.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/test_hooks.h"
#include "platform/win32/window_metrics.h"
#include "platform/win32/window_table.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <map>

namespace platform::win32 {
namespace {

struct WindowState {
    std::vector<WindowClass> classes;
    // Keyed by handle value. Handles only grow, so walking the map goes from the oldest window to
    // the newest, and a record's address stays valid while other windows come and go.
    std::map<uintptr_t, Window> windows;
    uintptr_t nextHandle = 0x20000;
};
WindowState g_state;

// Where a window goes when the program leaves the position or size to the
// system.
constexpr int kDefaultLeft = 64;
constexpr int kDefaultTop = 64;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
// The icon size window managers show best.
constexpr int kShownIconSize = 32;

bool SameName(const std::string &a, const char *b) {
    return lstrcmpiA(a.c_str(), b) == 0;
}

// Class names compare without regard to case. The pointer leads into a vector, so it must not be
// kept across a RegisterClassA call, which may move the records; windows therefore store the class
// name.
WindowClass *FindClass(const char *name) {
    if (!name)
        return nullptr;
    for (WindowClass &windowClass : g_state.classes)
        if (SameName(windowClass.name, name))
            return &windowClass;
    return nullptr;
}

int RectWidth(const RECT &rect) {
    return rect.right - rect.left;
}
int RectHeight(const RECT &rect) {
    return rect.bottom - rect.top;
}

// The rectangle of a window at (x, y) of the given size; false, with the
// error Windows gives, when the platform cannot hold a window that large or
// its edges would leave the coordinate range.
bool WindowRectangle(int x, int y, int width, int height, RECT *rect) {
    // A negative size counts as zero before the platform is asked whether it fits.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!host::HostWindowSizeFits(width, height)) {
        SetLastErrorCode(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Added in 64 bits so that the check below sees the true edge: x = 2147483000 with width 1000
    // gives 2147484000, above the LONG maximum of 2147483647, and is refused.
    int64_t right = static_cast<int64_t>(x) + width;
    int64_t bottom = static_cast<int64_t>(y) + height;
    if (right > std::numeric_limits<LONG>::max() || bottom > std::numeric_limits<LONG>::max()) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return false;
    }
    *rect = RECT{x, y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    return true;
}

// The record must already hold its new rectangle and menu, because GeometryOf derives everything
// from it. Telling the program is left to the caller, through SendSizeAndMove.
void ApplyGeometry(const Window &window) {
    host::SetHostWindowGeometry(window.handle, GeometryOf(window));
    // A resized strip is drawn again at once.
    RefreshMenuBar(window.handle);
}

// The class icon becomes the icon of the class's windows on the desktop.
void ShowClassIcon(const WindowClass &windowClass) {
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    // Without a usable image the windows keep the icon they have.
    if (!IconImage(windowClass.icon, kShownIconSize, &argb, &width, &height))
        return;
    for (auto &[key, window] : g_state.windows)
        if (SameName(window.className, windowClass.name.c_str()))
            host::SetHostWindowIcon(window.handle, argb, width, height);
}

// The largest window the size limits are asked about.
constexpr int kLargestProposal = 32767;

// The size a program makes of a proposed frame size in WM_SIZING.
SIZE SizeTheProgramAllows(HWND handle, const RECT &outer, int width, int height) {
    // The top-left corner stays put and the program edits the rectangle in place, as in a drag of
    // the bottom-right corner. A rectangle it turns inside out counts as size zero.
    RECT proposed{outer.left, outer.top, outer.left + width, outer.top + height};
    SendMessageA(handle, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
    return SIZE{std::max<LONG>(proposed.right - proposed.left, 0),
                std::max<LONG>(proposed.bottom - proposed.top, 0)};
}

// The window manager learns the limits the program sets on a dragged size
// (asked with the smallest and the largest proposal), so that it refuses a
// size outside them instead of showing it unpainted; maximising included.
void TellSizeLimits(HWND handle) {
    Window *window = FindWindowRecord(handle);
    int width = 0, height = 0;
    // Only a window with a sizing frame can be dragged to a size, and an emulated full-screen mode
    // has no frame to drag.
    if (!window || !(window->style & WS_THICKFRAME) ||
        platform::host::EmulatedModeOf(handle, &width, &height))
        return;
    // A copy, since the WM_SIZING messages below run program code that may destroy the window and
    // its record.
    RECT outer = window->rect;
    // The smallest proposal is the frame around the menu bar and one row of
    // client area, as in a drag on Windows: programs take the frame off the
    // proposal unsigned.
    host::FrameExtents around = FrameOf(*window);
    // With a frame of 4 left, 4 right, 30 top and 4 bottom, the smallest proposal is 9 by 55.
    SIZE smallest = SizeTheProgramAllows(handle, outer, around.left + around.right + 1,
                                         around.top + around.bottom + kMenuBarHeight + 1);
    SIZE largest = SizeTheProgramAllows(handle, outer, kLargestProposal, kLargestProposal);
    // Looked up again because the program may have destroyed the window while answering.
    window = FindWindowRecord(handle);
    if (!window)
        return;
    host::FrameExtents frame = FrameOf(*window);
    int aroundWidth = frame.left + frame.right;
    int aroundHeight = frame.top + frame.bottom;
    // The program answers in outer sizes; the limits handed on leave out the frame but still
    // include the menu bar. If it accepts the smallest proposal unchanged and the frame stays the
    // same, the minimum is 1 by 21.
    platform::host::SetHostWindowSizeLimits(handle, smallest.cx - aroundWidth,
                                            smallest.cy - aroundHeight, largest.cx - aroundWidth,
                                            largest.cy - aroundHeight);
}

// Each lParam is computed just before its message, so WM_MOVE reports the position as the WM_SIZE
// handler left it.
void SendSizeAndMove(HWND handle, bool sized, bool moved) {
    if (sized)
        SendMessageA(handle, WM_SIZE, SIZE_RESTORED, ClientSizeParam(handle));
    if (moved)
        SendMessageA(handle, WM_MOVE, 0, ClientOriginParam(handle));
}

} // namespace

// Also finds a window that is being destroyed, unlike IsWindow, so that its procedure can still be
// reached for the last messages. The pointer is good until DestroyWindow or ResetWindows removes
// the record; look it up again after sending a message.
Window *FindWindowRecord(HWND window) {
    auto found = g_state.windows.find(reinterpret_cast<uintptr_t>(window));
    return found == g_state.windows.end() ? nullptr : &found->second;
}

WindowClass *ClassOfWindow(const Window &window) {
    return FindClass(window.className.c_str());
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> handles;
    // Windows in the middle of DestroyWindow still have a record but are left out.
    for (auto &[key, window] : g_state.windows)
        if (!window.destroying)
            handles.push_back(window.handle);
    return handles;
}

int MenuHeightOf(const Window &window) {
    return window.menu ? kMenuBarHeight : 0;
}

host::FrameExtents FrameOf(const Window &window) {
    int width = 0, height = 0;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be present: a window
    // with only a border gets no frame here.
    if ((window.style & WS_CAPTION) != WS_CAPTION ||
        platform::host::EmulatedModeOf(window.handle, &width, &height))
        return {};
    return host::DecorationExtents();
}

// Splits the outer rectangle into frame, menu bar and client area. For a 640 by 480 window at
// (100, 100) with a menu and a frame of 4 left, 4 right, 30 top and 4 bottom, the origin is (104,
// 130) and the client area 632 by 426. The origin is the top of the menu bar, not of the client
// area. Sizes too small for their frame give zero.
host::WindowGeometry GeometryOf(const Window &window) {
    int menuHeight = MenuHeightOf(window);
    host::FrameExtents frame = FrameOf(window);
    return host::WindowGeometry{
        window.rect.left + frame.left,
        window.rect.top + frame.top,
        std::max(RectWidth(window.rect) - frame.left - frame.right, 0),
        std::max(RectHeight(window.rect) - frame.top - frame.bottom - menuHeight, 0),
        menuHeight,
        frame};
}

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *record = FindWindowRecord(window);
    // A message to a window that is gone is answered with 0 instead of being an error.
    if (!record || !record->procedure)
        return 0;
    // The record may move or vanish while the procedure runs; only the
    // handle is used afterwards.
    WNDPROC procedure = record->procedure;
    return procedure(window, message, wParam, lParam);
}

// Width goes in the low word and height in the high word: 640 by 480 gives 0x01E00280. For a
// window that is gone the rectangle stays empty and the result is 0.
LPARAM ClientSizeParam(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return MAKELPARAM(client.right, client.bottom);
}

LPARAM ClientOriginParam(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // Each coordinate keeps its low 16 bits, so -8 becomes 0xFFF8 and the receiver has to read the
    // words as signed.
    return MAKELPARAM(origin.x, origin.y);
}

void MinimizeWindowRecord(HWND handle) {
    Window *window = FindWindowRecord(handle);
    if (!window || window->minimized)
        return;
    // Set before the host call and the message, so a handler that minimises again returns at the
    // check above.
    window->minimized = true;
    host::MinimizeHostWindow(handle);
    SendMessageA(handle, WM_SIZE, SIZE_MINIMIZED, 0);
}

void RestoreWindowRecord(HWND handle) {
    Window *window = FindWindowRecord(handle);
    if (!window || !window->minimized)
        return;
    window->minimized = false;
    // The client area has to be drawn again once it is back on the screen; UpdateWindow looks at
    // this flag.
    window->needsPaint = true;
    host::RestoreHostWindow(handle);
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, ClientSizeParam(handle));
}

void ChangeWindowMenu(HWND handle, HMENU menu) {
    Window *window = FindWindowRecord(handle);
    if (!window)
        return;
    // Exchanging one menu for another keeps the bar's height, so no messages are due. Adding or
    // removing the bar changes the client height by kMenuBarHeight and shifts its origin, which
    // needs both WM_SIZE and WM_MOVE.
    bool barChanged = (window->menu != nullptr) != (menu != nullptr);
    window->menu = menu;
    ApplyGeometry(*window);
    SendSizeAndMove(handle, barChanged, barChanged);
}

void ResetWindows() {
    // Drops all classes and windows without sending WM_DESTROY, and handle numbering starts over.
    g_state = WindowState{};
    ResetMenuBar();
    host::DestroyAllHostWindows();
    ResetMessageQueue();
}

} // namespace platform::win32

using namespace platform::win32;

ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass) {
    // The IS_INTRESOURCE test must stand before FindClass, which reads the name as text. A name
    // that differs from a registered one only in case counts as a duplicate.
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        IS_INTRESOURCE(windowClass->lpszClassName) || FindClass(windowClass->lpszClassName)) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowClass added;
    added.name = windowClass->lpszClassName;
    added.procedure = windowClass->lpfnWndProc;
    added.style = windowClass->style;
    added.instance = windowClass->hInstance;
    added.icon = windowClass->hIcon;
    added.cursor = windowClass->hCursor;
    g_state.classes.push_back(added);
    // Class atoms start at 0xC000 on Windows.
    return static_cast<ATOM>(0xC000 + g_state.classes.size() - 1);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    const WindowClass *windowClass = FindClass(className);
    // An unknown class, a machine profile that refuses windows and an injected failure all end
    // with the same error, before anything is created.
    if (!windowClass || platform::CurrentProfile().windowCreationFails ||
        FAILED(platform::InjectedResult("CreateWindowExA"))) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // CW_USEDEFAULT in x decides for both coordinates and y is then ignored; width does the same
    // for height.
    if (x == CW_USEDEFAULT) {
        x = kDefaultLeft;
        y = kDefaultTop;
    }
    if (width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    Window window;
    window.handle = reinterpret_cast<HWND>(g_state.nextHandle);
    // The number is used up even if creation fails below, so a later window does not get the same
    // handle.
    g_state.nextHandle += 0x10;
    window.className = windowClass->name;
    window.procedure = windowClass->procedure;
    window.title = windowName ? windowName : "";
    // Visibility is kept in the record's own flag, which GetWindowLongA adds to the style again.
    // The caller's wish to start visible is read from the style argument at the end.
    window.style = style & ~static_cast<DWORD>(WS_VISIBLE);
    window.exStyle = exStyle;
    window.menu = menu;
    if (!WindowRectangle(x, y, width, height, &window.rect))
        return nullptr;
    // The host window comes before the record is stored, so a failure here leaves no window behind
    // in the map.
    if (!platform::host::CreateHostWindow(window.handle, window.title, GeometryOf(window),
                                          (style & WS_THICKFRAME) != 0)) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND handle = window.handle;
    // Stored before the first message, because the procedure and calls such as GetClientRect made
    // from a handler find the window through its handle.
    g_state.windows[reinterpret_cast<uintptr_t>(handle)] = window;

    // CREATESTRUCTA lists height before width and y before x.
    CREATESTRUCTA create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    // The program can refuse the window by answering 0 to WM_NCCREATE, in which case WM_CREATE is
    // not sent, or -1 to WM_CREATE. DestroyWindow then undoes the steps above.
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    SendSizeAndMove(handle, true, true);
    // The handlers just run may have destroyed the window, so the handle is checked before showing
    // it and again before it is returned.
    if (IsWindow(handle) && (style & WS_VISIBLE))
        ShowWindow(handle, SW_SHOW);
    return IsWindow(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    Window *window = FindWindowRecord(handle);
    // A second call from inside a WM_DESTROY handler stops here, so the teardown runs once.
    if (!window || window->destroying) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // From now on IsWindow answers false and AllWindows skips the window, while its record stays
    // so the two messages below can be delivered.
    window->destroying = true;
    platform::host::ShowHostWindow(handle, false);
    SendMessageA(handle, WM_DESTROY, 0, 0);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    ForgetMenuBar(handle);
    // The window's menu goes with it.
    if (Window *destroyed = FindWindowRecord(handle); destroyed && destroyed->menu)
        DestroyMenu(destroyed->menu);
    ForgetWindowMessages(handle);
    platform::host::DestroyHostWindow(handle);
    // The record goes last, since the message delivery and the menu lookup above still need it.
    g_state.windows.erase(reinterpret_cast<uintptr_t>(handle));
    return TRUE;
}

BOOL WINAPI IsWindow(HWND handle) {
    Window *window = FindWindowRecord(handle);
    return window && !window->destroying;
}

BOOL WINAPI ShowWindow(HWND handle, int command) {
    Window *window = FindWindowRecord(handle);
    if (!window)
        return FALSE;
    // The result is the earlier visibility, not success. It is copied now because the record may
    // be gone by the end.
    BOOL wasVisible = window->visible;
    if (command == SW_HIDE) {
        if (wasVisible) {
            window->visible = false;
            platform::host::ShowHostWindow(handle, false);
            SendMessageA(handle, WM_SHOWWINDOW, FALSE, 0);
        }
        return wasVisible;
    }
    // Showing a window that is already visible sends nothing and does not ask for a repaint.
    if (!wasVisible) {
        window->visible = true;
        window->needsPaint = true;
        // The limits are passed on before the host window appears, so they are already known when
        // the user can first drag it.
        TellSizeLimits(handle);
        platform::host::ShowHostWindow(handle, true);
        SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
        // Showing a window of an inactive program activates it.
        ActivateProgram(true);
    }
    // SW_SHOW matches neither branch, so it leaves a minimised window minimised.
    // RestoreWindowRecord does nothing for a window that is not minimised.
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED)
        MinimizeWindowRecord(handle);
    else if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT)
        RestoreWindowRecord(handle);
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND handle) {
    Window *window = FindWindowRecord(handle);
    if (!window)
        return FALSE;
    // WM_PAINT is sent within this call instead of waiting for the queue, and only for a visible
    // window with painting due.
    if (window->needsPaint && window->visible)
        SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND handle, const RECT *, HANDLE, UINT flags) {
    Window *window = FindWindowRecord(handle);
    if (!window)
        return FALSE;
    // Set before the RDW_UPDATENOW step, so both flags together paint within this call. The
    // rectangle and region are ignored: the whole window is marked.
    if (flags & RDW_INVALIDATE)
        window->needsPaint = true;
    // The menu bar and the last picture are shown again at once; a program
    // redraws the frame after drawing into it through GDI.
    if (flags & (RDW_FRAME | RDW_INVALIDATE))
        platform::host::PresentWindow(handle);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(handle);
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
    Window *window = FindWindowRecord(handle);
    if (!window)
        return FALSE;
    window->title = text ? text : "";
    platform::host::SetHostWindowTitle(handle, window->title);
    return TRUE;
}

// Changes the class and not just this window: ShowClassIcon gives the new icon to each window of
// the class. Only GCLP_HICON is supported. A result of 0 can also mean that the class had no icon
// before.
ULONG_PTR WINAPI SetClassLongPtrA(HWND handle, int index, LONG_PTR value) {
    Window *window = FindWindowRecord(handle);
    WindowClass *windowClass = window ? ClassOfWindow(*window) : nullptr;
    if (!windowClass || index != GCLP_HICON) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HICON previous = windowClass->icon;
    windowClass->icon = reinterpret_cast<HICON>(value);
    ShowClassIcon(*windowClass);
    return reinterpret_cast<ULONG_PTR>(previous);
}

DWORD WINAPI SetClassLongA(HWND handle, int index, LONG value) {
    // Going through ULONG fills the upper half with zeros when LONG_PTR has 64 bits: 0x80000010
    // stays that value instead of becoming 0xFFFFFFFF80000010.
    return static_cast<DWORD>(
        SetClassLongPtrA(handle, index, static_cast<LONG_PTR>(static_cast<ULONG>(value))));
}

LONG WINAPI SetWindowLongA(HWND handle, int index, LONG value) {
    Window *window = FindWindowRecord(handle);
    if (!window || (index != GWL_STYLE && index != GWL_EXSTYLE)) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Refers into the record, so it must not be used after TellSizeLimits, whose messages may lead
    // to the window's destruction.
    DWORD &field = index == GWL_STYLE ? window->style : window->exStyle;
    LONG previous = static_cast<LONG>(field);
    field = static_cast<DWORD>(value);
    if (index == GWL_STYLE) {
        // Only the ordinary style holds the sizing frame, so a change of the extended style does
        // not concern the host.
        platform::host::SetHostWindowResizable(handle, (field & WS_THICKFRAME) != 0);
        TellSizeLimits(handle);
    }
    return previous;
}

LONG WINAPI GetWindowLongA(HWND handle, int index) {
    Window *window = FindWindowRecord(handle);
    if (!window || (index != GWL_STYLE && index != GWL_EXSTYLE))
        return 0;
    // The visible and minimised bits come from the record's flags, so they follow ShowWindow
    // without the stored style being rewritten.
    DWORD style =
        window->style | (window->visible ? WS_VISIBLE : 0) | (window->minimized ? WS_MINIMIZE : 0);
    return static_cast<LONG>(index == GWL_STYLE ? style : window->exStyle);
}

BOOL WINAPI SetWindowPos(HWND handle, HWND, int x, int y, int cx, int cy, UINT flags) {
    Window *window = FindWindowRecord(handle);
    if (!window)
        return FALSE;
    // The old rectangle fills in the parts the flags exclude and is compared below to decide which
    // messages are due.
    RECT old = window->rect;
    if (flags & SWP_NOMOVE) {
        x = old.left;
        y = old.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = RectWidth(old);
        cy = RectHeight(old);
    }
    // A size the platform cannot hold leaves the window as it was.
    RECT moved;
    if (!WindowRectangle(x, y, cx, cy, &moved))
        return FALSE;
    window->rect = moved;
    ApplyGeometry(*window);
    bool frameChanged = (flags & SWP_FRAMECHANGED) != 0;
    // Growing a window from 640 by 480 to 800 by 600 at the same place sends WM_SIZE alone.
    // SWP_FRAMECHANGED forces both messages even for an equal rectangle, since a new frame can
    // move and resize the client area inside it.
    bool sized =
        frameChanged || RectWidth(old) != RectWidth(moved) || RectHeight(old) != RectHeight(moved);
    bool wasMoved = frameChanged || old.left != moved.left || old.top != moved.top;
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(handle, SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(handle, SW_HIDE);
    // Showing or hiding runs program code, so the window may be gone by now.
    SendSizeAndMove(handle, sized && IsWindow(handle), wasMoved && IsWindow(handle));
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    Window *window = FindWindowRecord(handle);
    if (!window || !rect)
        return FALSE;
    int width = 0, height = 0;
    // In an emulated full-screen mode the window covers the whole screen.
    if (platform::host::EmulatedModeOf(handle, &width, &height))
        *rect = RECT{0, 0, width, height};
    else
        *rect = window->rect;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    Window *window = FindWindowRecord(handle);
    if (!window || !rect)
        return FALSE;
    int width = 0, height = 0;
    if (platform::host::EmulatedModeOf(handle, &width, &height)) {
        *rect = RECT{0, 0, width, height};
        return TRUE;
    }
    // Client coordinates start at (0, 0), so right and bottom are the width and height;
    // ClientSizeParam relies on this.
    platform::host::WindowGeometry geometry = GeometryOf(*window);
    *rect = RECT{0, 0, geometry.clientWidth, geometry.clientHeight};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND handle, LPPOINT point) {
    Window *window = FindWindowRecord(handle);
    if (!window || !point)
        return FALSE;
    int width = 0, height = 0;
    // In an emulated full-screen mode client and screen coordinates are the same, so the point
    // stays as it is.
    if (platform::host::EmulatedModeOf(handle, &width, &height))
        return TRUE;
    platform::host::WindowGeometry geometry = GeometryOf(*window);
    point->x += geometry.x;
    // geometry.y is the top of the menu bar, so its height is added to reach the client area.
    point->y += geometry.y + geometry.menuHeight;
    return TRUE;
}

// The frame is the one the window manager gives a window with a caption.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    if (!rect)
        return FALSE;
    // The reverse of GeometryOf: the bar and frame are added around a client rectangle. With a
    // menu and a frame of 4 left, 4 right, 30 top and 4 bottom, (0, 0, 640, 480) becomes (-4, -50,
    // 644, 484).
    if (menu)
        rect->top -= kMenuBarHeight;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        platform::host::FrameExtents frame = platform::host::DecorationExtents();
        rect->left -= frame.left;
        rect->top -= frame.top;
        rect->right += frame.right;
        rect->bottom += frame.bottom;
    }
    return TRUE;
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return platform::host::PrimaryDesktop().width;
    case SM_CYSCREEN:
        return platform::host::PrimaryDesktop().height;
    case SM_CYMENU:
        return kMenuBarHeight;
    // An index not listed above also gets 0, which is the value Windows gives for an invalid one.
    default:
        // Caption, borders and frames are drawn by the window manager.
        return 0;
    }
}
