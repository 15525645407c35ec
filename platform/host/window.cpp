#include "platform/host/window.h"
#include "platform/host/composition.h"
#include "platform/host/menu_box_window.h"
#include "platform/host/video.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace platform::host {
namespace {

struct SdlWindowDeleter {
    void operator()(SDL_Window *window) const { SDL_DestroyWindow(window); }
};

// A pixel buffer that keeps its top-left content when resized.
struct PixelBuffer {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    void Resize(int newWidth, int newHeight) {
        newWidth = std::max(newWidth, 0);
        newHeight = std::max(newHeight, 0);
        if (newWidth == width && newHeight == height)
            return;
        std::vector<uint32_t> resized(static_cast<size_t>(newWidth) * newHeight, 0);
        for (int y = 0; y < std::min(height, newHeight); ++y)
            std::copy_n(pixels.begin() + static_cast<size_t>(y) * width, std::min(width, newWidth),
                        resized.begin() + static_cast<size_t>(y) * newWidth);
        pixels.swap(resized);
        width = newWidth;
        height = newHeight;
    }
    ClientPixels View() {
        return ClientPixels{pixels.empty() ? nullptr : pixels.data(), width, height, width};
    }
};

class HostWindow {
public:
    HostWindow(SDL_Window *window, const WindowGeometry &geometry, bool resizable)
        : window_(window), geometry_(geometry), resizable_(resizable) {
        client_.Resize(geometry.clientWidth, geometry.clientHeight);
        menuBar_.Resize(geometry.clientWidth, geometry.menuHeight);
    }

    SDL_Window *Sdl() const { return window_.get(); }
    const WindowGeometry &Geometry() const { return geometry_; }
    bool Emulated() const { return emulated_; }
    ClientPixels Client() { return client_.View(); }
    ClientPixels MenuBar() { return menuBar_.View(); }

    void SetOverlays(std::vector<MenuOverlay> overlays) { overlays_ = std::move(overlays); }
    MenuBoxWindow &MenuBox() { return menuBox_; }

    // The room a menu box has to the right of the window's left edge, on the
    // monitor the window is on.
    bool MenuBoxRoom(int *width) {
        SDL_Rect bounds;
        if (emulated_ || !HasDisplay() ||
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Sdl()), &bounds) != 0)
            return false;
        int x = 0, y = 0;
        SDL_GetWindowPosition(Sdl(), &x, &y);
        *width = std::max(bounds.x + bounds.w - x, 0);
        return true;
    }

    // A window point mapped into the client pixels (through the scaling in
    // an emulated mode); false outside the picture.
    bool PicturePoint(int x, int y, int *clientX, int *clientY) {
        PixelRect placement = ClientPlacementInWindow();
        if (placement.width <= 0 || placement.height <= 0 || x < placement.x || y < placement.y ||
            x >= placement.x + placement.width || y >= placement.y + placement.height)
            return false;
        *clientX = static_cast<int>(static_cast<int64_t>(x - placement.x) * client_.width /
                                    placement.width);
        *clientY = static_cast<int>(static_cast<int64_t>(y - placement.y) * client_.height /
                                    placement.height);
        return true;
    }

    // Menu coordinates of a window point (see MenuPointFromWindowPoint).
    bool MenuPoint(int x, int y, int *menuX, int *menuY) {
        if (emulated_)
            return PicturePoint(x, y, menuX, menuY);
        *menuX = x;
        *menuY = y;
        return true;
    }

    void SetGeometry(const WindowGeometry &geometry) {
        geometry_ = geometry;
        menuBar_.Resize(geometry.clientWidth, geometry.menuHeight);
        if (emulated_)
            return;
        client_.Resize(geometry.clientWidth, geometry.clientHeight);
        SDL_SetWindowSize(Sdl(), std::max(geometry.clientWidth, 1),
                          std::max(geometry.clientHeight + geometry.menuHeight, 1));
        PlaceFrame();
    }

    void SetEmulatedMode(int width, int height) {
        emulated_ = true;
        client_.Resize(width, height);
        // Without a window manager nothing moves the window onto its monitor
        // when it goes full screen: place it over the monitor first.
        SDL_Rect bounds;
        bool placed = SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Sdl()), &bounds) == 0;
        if (placed) {
            SDL_SetWindowPosition(Sdl(), bounds.x, bounds.y);
            SDL_SetWindowSize(Sdl(), bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(Sdl(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (placed)
            SDL_SetWindowPosition(Sdl(), bounds.x, bounds.y);
    }
    void ClearEmulatedMode() {
        if (!emulated_)
            return;
        emulated_ = false;
        SDL_SetWindowFullscreen(Sdl(), 0);
        SetGeometry(geometry_);
    }

    // Mouse positions are in window coordinates; a full-screen window covers
    // its monitor.
    PixelRect ClientPlacementInWindow() {
        int width = 0, height = 0;
        SDL_Rect bounds;
        if (emulated_ && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Sdl()), &bounds) == 0) {
            width = bounds.w;
            height = bounds.h;
        } else {
            SDL_GetWindowSize(Sdl(), &width, &height);
        }
        return ClientPlacement(Layers(), width, height);
    }

    bool Resizable() const { return resizable_; }
    void SetResizable(bool resizable) {
        resizable_ = resizable;
        SDL_SetWindowResizable(Sdl(), resizable ? SDL_TRUE : SDL_FALSE);
    }

    // The window's picture is composed on the processor straight into SDL's
    // window surface: no GL renderer in between, and a 32-bit client reaches
    // an X8R8G8B8 window without a conversion.
    void Present() {
        SDL_Surface *surface = SDL_GetWindowSurface(Sdl());
        if (!surface || !compositor_.ComposeInto(Layers(), surface))
            return;
        SDL_UpdateWindowSurface(Sdl());
    }

private:
    // The window manager places a window by its frame's corner (north-west
    // gravity). SDL allows for the frame it knows of, which is none on a
    // new window and again for a while after leaving full screen: the rest
    // is allowed for here.
    void PlaceFrame() {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(Sdl(), &top, &left, &bottom, &right) != 0)
            top = left = 0;
        SDL_SetWindowPosition(Sdl(), geometry_.x - (geometry_.frame.left - left),
                              geometry_.y - (geometry_.frame.top - top));
    }

    WindowLayers Layers() {
        WindowLayers layers;
        layers.client = client_.View();
        layers.menuStrip = menuBar_.View();
        layers.overlays = &overlays_;
        layers.emulated = emulated_;
        return layers;
    }

    std::unique_ptr<SDL_Window, SdlWindowDeleter> window_;
    WindowGeometry geometry_;
    PixelBuffer client_;
    PixelBuffer menuBar_;
    Compositor compositor_;
    std::vector<MenuOverlay> overlays_;
    MenuBoxWindow menuBox_;
    bool emulated_ = false;
    // As the program asked: SDL keeps the flag only where the backend can
    // change it.
    bool resizable_ = false;
};

std::map<HWND, std::unique_ptr<HostWindow>> g_windows;

HostWindow *Find(HWND window) {
    auto found = g_windows.find(window);
    return found == g_windows.end() ? nullptr : found->second.get();
}

} // namespace

bool HostWindowSizeFits(int width, int height) {
    return width >= 0 && height >= 0 && width <= kMaxWindowSide && height <= kMaxWindowSide;
}

bool CreateHostWindow(HWND window, const std::string &title, const WindowGeometry &geometry,
                      bool resizable) {
    if (!HostWindowSizeFits(geometry.clientWidth, geometry.clientHeight + geometry.menuHeight) ||
        !EnsureVideo() || Find(window))
        return false;
    Uint32 flags = SDL_WINDOW_HIDDEN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    // A new window is placed by its frame's corner.
    SDL_Window *sdl =
        SDL_CreateWindow(title.c_str(), geometry.x - geometry.frame.left,
                         geometry.y - geometry.frame.top, std::max(geometry.clientWidth, 1),
                         std::max(geometry.clientHeight + geometry.menuHeight, 1), flags);
    if (!sdl)
        return false;
    g_windows[window] = std::make_unique<HostWindow>(sdl, geometry, resizable);
    return true;
}

void DestroyHostWindow(HWND window) {
    g_windows.erase(window);
}

void DestroyAllHostWindows() {
    g_windows.clear();
}

void ShowHostWindow(HWND window, bool show) {
    if (HostWindow *host = Find(window)) {
        if (show)
            SDL_ShowWindow(host->Sdl());
        else
            SDL_HideWindow(host->Sdl());
    }
}

void SetHostWindowTitle(HWND window, const std::string &title) {
    if (HostWindow *host = Find(window))
        SDL_SetWindowTitle(host->Sdl(), title.c_str());
}

void SetHostWindowIcon(HWND window, const std::vector<uint32_t> &argb, int width, int height) {
    HostWindow *host = Find(window);
    if (!host || width <= 0 || height <= 0 ||
        argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(argb.data()), width, height, 32,
                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(host->Sdl(), surface);
    SDL_FreeSurface(surface);
}

void SetHostWindowResizable(HWND window, bool resizable) {
    if (HostWindow *host = Find(window))
        host->SetResizable(resizable);
}

void SetHostWindowSizeLimits(HWND window, int minWidth, int minHeight, int maxWidth,
                             int maxHeight) {
    HostWindow *host = Find(window);
    if (!host)
        return;
    SDL_SetWindowMinimumSize(host->Sdl(), std::max(minWidth, 1), std::max(minHeight, 1));
    SDL_SetWindowMaximumSize(host->Sdl(), std::max(maxWidth, minWidth),
                             std::max(maxHeight, minHeight));
}

bool HostWindowResizable(HWND window) {
    HostWindow *host = Find(window);
    return host && host->Resizable();
}

void SetHostWindowGeometry(HWND window, const WindowGeometry &geometry) {
    if (!HostWindowSizeFits(geometry.clientWidth, geometry.clientHeight + geometry.menuHeight))
        return;
    if (HostWindow *host = Find(window))
        host->SetGeometry(geometry);
}

void MinimizeHostWindow(HWND window) {
    if (HostWindow *host = Find(window))
        SDL_MinimizeWindow(host->Sdl());
}

void RestoreHostWindow(HWND window) {
    if (HostWindow *host = Find(window))
        SDL_RestoreWindow(host->Sdl());
}

HWND WindowOfSdlId(uint32_t id) {
    for (auto &[handle, host] : g_windows)
        if (SDL_GetWindowID(host->Sdl()) == id)
            return handle;
    return nullptr;
}

uint32_t SdlIdOfWindow(HWND window) {
    HostWindow *host = Find(window);
    return host ? SDL_GetWindowID(host->Sdl()) : 0;
}

ClientPixels WindowClientPixels(HWND window) {
    HostWindow *host = Find(window);
    return host ? host->Client() : ClientPixels{};
}

ClientPixels MenuBarPixels(HWND window) {
    HostWindow *host = Find(window);
    return host ? host->MenuBar() : ClientPixels{};
}

void SetEmulatedMode(HWND window, int width, int height) {
    if (HostWindow *host = Find(window))
        host->SetEmulatedMode(width, height);
}

void ClearEmulatedMode(HWND window) {
    if (HostWindow *host = Find(window))
        host->ClearEmulatedMode();
}

bool EmulatedModeOf(HWND window, int *width, int *height) {
    HostWindow *host = Find(window);
    if (!host || !host->Emulated())
        return false;
    ClientPixels client = host->Client();
    *width = client.width;
    *height = client.height;
    return true;
}

bool ClientPointFromWindowPoint(HWND window, int x, int y, int *clientX, int *clientY) {
    HostWindow *host = Find(window);
    return host && host->PicturePoint(x, y, clientX, clientY);
}

bool MenuPointFromWindowPoint(HWND window, int x, int y, int *menuX, int *menuY) {
    HostWindow *host = Find(window);
    return host && host->MenuPoint(x, y, menuX, menuY);
}

void SetMenuOverlays(HWND window, std::vector<MenuOverlay> overlays) {
    if (HostWindow *host = Find(window))
        host->SetOverlays(std::move(overlays));
}

bool MenuBoxLeavesWindow(HWND window, int *roomWidth) {
    HostWindow *host = Find(window);
    return host && host->MenuBoxRoom(roomWidth);
}

bool ShowMenuBoxWindow(HWND window, const MenuOverlay *box) {
    HostWindow *host = Find(window);
    if (!host)
        return false;
    if (!box) {
        host->MenuBox().Hide();
        return true;
    }
    return host->MenuBox().Show(host->Sdl(), *box);
}

bool ReclaimFocusFromMenuBox(HWND window) {
    HostWindow *host = Find(window);
    return host && host->MenuBox().GiveFocusBack();
}

HWND WindowOfSdlPoint(uint32_t id, int *x, int *y) {
    for (auto &[handle, host] : g_windows)
        if (SDL_GetWindowID(host->Sdl()) == id || host->MenuBox().OwnerPoint(id, x, y))
            return handle;
    return nullptr;
}

uint64_t g_presentations = 0;

void PresentWindow(HWND window) {
    ++g_presentations;
    if (HostWindow *host = Find(window))
        host->Present();
}

uint64_t PresentationCount() {
    return g_presentations;
}

void ConfineMouse(const RECT *desktopRect) {
    for (auto &[handle, host] : g_windows) {
        SDL_Window *sdl = host->Sdl();
        if (!desktopRect) {
            SDL_SetWindowMouseRect(sdl, nullptr);
            continue;
        }
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdl, &x, &y);
        SDL_Rect local{desktopRect->left - x, desktopRect->top - y,
                       desktopRect->right - desktopRect->left,
                       desktopRect->bottom - desktopRect->top};
        SDL_SetWindowMouseRect(sdl, local.w > 0 && local.h > 0 ? &local : nullptr);
    }
}

} // namespace platform::host
