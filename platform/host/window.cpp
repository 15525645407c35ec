#include "platform/host/window.h"
#include "platform/host/composition.h"
#include "platform/host/display_scale.h"
#include "platform/host/gl_context.h"
#include "platform/host/gl_presentation.h"
#include "platform/host/pointer.h"
#include "platform/host/menu_box_window.h"
#include "platform/host/video.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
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

// Sizes and positions on the desktop: a program's times the display's scale.
int OnDesktop(int programPixels) {
    return programPixels * DisplayScale();
}

// The rectangle the program confined the cursor to (its desktop
// coordinates), while it is confined.
std::optional<RECT> g_confinement;

class HostWindow {
public:
    HostWindow(SDL_Window *window, const WindowGeometry &geometry, bool resizable)
        : window_(window), geometry_(geometry), resizable_(resizable) {
        client_.Resize(geometry.clientWidth, geometry.clientHeight);
        menuBar_.Resize(geometry.clientWidth, geometry.menuHeight);
    }
    ~HostWindow() { LeaveGlWindow(Sdl()); }
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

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
        *width = std::max(bounds.x + bounds.w - x, 0) / DisplayScale(); // in menu pixels
        return true;
    }

    // A window point mapped into the client pixels (through the scaling);
    // false outside the picture.
    bool PicturePoint(int x, int y, int *clientX, int *clientY) {
        return ClientScalingInWindow().ProgramPoint(x, y, clientX, clientY);
    }

    // Menu coordinates of a window point (see MenuPointFromWindowPoint). In
    // a window every point has them, as a captured mouse leaves the window.
    bool MenuPoint(int x, int y, int *menuX, int *menuY) {
        if (emulated_)
            return PicturePoint(x, y, menuX, menuY);
        int width = 0, height = 0;
        OutputSize(&width, &height);
        PictureScaling menu = MenuScaling(Layers(), width, height);
        *menuX = menu.x.ProgramPixel(x);
        *menuY = menu.y.ProgramPixel(y);
        return true;
    }

    // Confines the mouse to a rectangle in the program's desktop
    // coordinates, which are the mode's in an emulated mode; null frees it.
    // A pointer outside is brought in at once.
    void Confine(const RECT *desktopRect) {
        std::optional<SDL_Rect> local = desktopRect ? LocalRect(*desktopRect) : std::nullopt;
        SDL_SetWindowMouseRect(Sdl(), local ? &*local : nullptr);
        if (desktopRect)
            KeepPointerInside(*desktopRect);
    }

    // SDL confines a pointer that moves relative to where it was, and
    // reports positions inside the rectangle; one that jumps (a tablet, a
    // remote desktop, a synthetic move) is brought back here to the nearest
    // point inside, as Windows does with every position. SDL may report no
    // motion for such a jump, so the pointer is looked at, not the events.
    void KeepPointerInside(const RECT &desktopRect) {
        std::optional<SDL_Rect> local = LocalRect(desktopRect);
        if (!local || !(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_INPUT_FOCUS))
            return;
        int x = 0, y = 0;
        if (!PointerInWindow(Sdl(), &x, &y))
            return;
        int insideX = std::clamp(x, local->x, local->x + local->w - 1);
        int insideY = std::clamp(y, local->y, local->y + local->h - 1);
        if (insideX != x || insideY != y)
            MovePointerInWindow(Sdl(), insideX, insideY);
    }

    void SetGeometry(const WindowGeometry &geometry) {
        geometry_ = geometry;
        menuBar_.Resize(geometry.clientWidth, geometry.menuHeight);
        if (emulated_)
            return;
        client_.Resize(geometry.clientWidth, geometry.clientHeight);
        SDL_SetWindowSize(Sdl(), std::max(OnDesktop(geometry.clientWidth), 1),
                          std::max(OnDesktop(geometry.clientHeight + geometry.menuHeight), 1));
        PlaceFrame();
    }

    // The limits hold for the window on the desktop; while it covers the
    // monitor in an emulated mode they are lifted (without a window manager
    // SDL would keep a full-screen window within them).
    void SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
        limits_ = SDL_Rect{minWidth, minHeight, maxWidth, maxHeight};
        if (!emulated_)
            ApplySizeLimits();
    }

    void SetEmulatedMode(int width, int height) {
        emulated_ = true;
        client_.Resize(width, height);
        SDL_SetWindowMinimumSize(Sdl(), 1, 1);
        SDL_SetWindowMaximumSize(Sdl(), kMaxWindowSide, kMaxWindowSide);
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
        ApplySizeLimits();
        SetGeometry(geometry_);
    }

    // Mouse positions are in window coordinates; a full-screen window covers
    // its monitor.
    PictureScaling ClientScalingInWindow() {
        int width = 0, height = 0;
        OutputSize(&width, &height);
        return ClientScaling(Layers(), width, height);
    }

    bool Resizable() const { return resizable_; }
    void SetResizable(bool resizable) {
        resizable_ = resizable;
        SDL_SetWindowResizable(Sdl(), resizable ? SDL_TRUE : SDL_FALSE);
    }

    // The window's picture is composed on the processor straight into SDL's
    // window surface: no GL renderer in between, and a 32-bit client reaches
    // an X8R8G8B8 window without a conversion.
    void Present(const ClientUpdate *update) {
        SDL_Surface *surface = SDL_GetWindowSurface(Sdl());
        if (!surface) {
            WriteClient(update, client_.View());
            return;
        }
        if (!compositor_.ComposeInto(Layers(), surface, update))
            return;
        SDL_UpdateWindowSurface(Sdl());
    }

    // The picture composed by GL in the window's drawable, then swapped.
    // The window's surface stays usable: the processor path shows the next
    // picture if the GL one fails or is not offered.
    bool PresentFromTexture(const GlPicture &picture) {
        const char *failure = "";
        bool shown = false;
        if (!ShowsGl())
            failure = "the window was made without OpenGL";
        else if (picture.texture == 0 || picture.width <= 0 || picture.height <= 0)
            failure = "no picture texture";
        else if (MakeGlContextCurrentOn(Sdl(), &failure)) {
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(Sdl(), &width, &height);
            FollowRefresh();
            shown = ComposeWithGl(Layers(), picture, width, height, &failure);
            if (shown)
                SDL_GL_SwapWindow(Sdl());
        }
        if (!shown && !glFailureLogged_) {
            std::fprintf(stderr, "bobling: the window's picture cannot be shown by OpenGL: %s\n",
                         failure);
            glFailureLogged_ = true;
        }
        return shown;
    }
    bool SwapWaits() const { return swapWaits_; }
    void SetSwapWait(bool wait) { swapWaitAsked_ = wait; }
    int SwapIntervalAsked() const { return swapWaitAsked_ ? 1 : 0; }
    bool ShowsGl() const { return SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_OPENGL; }

private:
    // Swaps wait for the refresh (swap interval 1) where the picture asks to
    // and flips wait at all, else not. Whether a swap asked to wait does is
    // what the driver reports back: Xvfb's GL, for one, has no swap control.
    void FollowRefresh() {
        const int wanted = swapWaitAsked_ && FlipsWaitForRefresh() ? 1 : 0;
        if (wanted == swapInterval_)
            return;
        swapInterval_ = wanted;
        const bool taken =
            SDL_GL_SetSwapInterval(wanted) == 0 && SDL_GL_GetSwapInterval() == wanted;
        if (wanted == 1)
            swapWaits_ = taken;
    }

    void OutputSize(int *width, int *height) {
        SDL_Rect bounds;
        if (emulated_ && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Sdl()), &bounds) == 0) {
            *width = bounds.w;
            *height = bounds.h;
        } else {
            SDL_GetWindowSize(Sdl(), width, height);
        }
    }

    void ApplySizeLimits() {
        if (limits_.w <= 0 || limits_.h <= 0)
            return;
        // SDL refuses a minimum above the maximum it has: the old maximum
        // goes first.
        SDL_SetWindowMaximumSize(Sdl(), kMaxWindowSide, kMaxWindowSide);
        SDL_SetWindowMinimumSize(Sdl(), limits_.x, limits_.y);
        SDL_SetWindowMaximumSize(Sdl(), limits_.w, limits_.h);
    }

    // A desktop rectangle of the program's in window coordinates: through the
    // picture's scaling in an emulated mode (the window covers the monitor),
    // else scaled to the desktop and taken relative to the window. Nothing
    // when it is empty there.
    std::optional<SDL_Rect> LocalRect(const RECT &desktopRect) {
        RECT local;
        if (emulated_) {
            local = ClientScalingInWindow().OutputRect(desktopRect);
        } else {
            int x = 0, y = 0;
            SDL_GetWindowPosition(Sdl(), &x, &y);
            local = RECT{OnDesktop(desktopRect.left) - x, OnDesktop(desktopRect.top) - y,
                         OnDesktop(desktopRect.right) - x, OnDesktop(desktopRect.bottom) - y};
        }
        if (local.right <= local.left || local.bottom <= local.top)
            return std::nullopt;
        return SDL_Rect{local.left, local.top, local.right - local.left, local.bottom - local.top};
    }

    // The window manager places a window by its frame's corner (north-west
    // gravity). SDL allows for the frame it knows of, which is none on a
    // new window and again for a while after leaving full screen: the rest
    // is allowed for here.
    void PlaceFrame() {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(Sdl(), &top, &left, &bottom, &right) != 0)
            top = left = 0;
        SDL_SetWindowPosition(Sdl(),
                              OnDesktop(geometry_.x) - (OnDesktop(geometry_.frame.left) - left),
                              OnDesktop(geometry_.y) - (OnDesktop(geometry_.frame.top) - top));
    }

    WindowLayers Layers() {
        WindowLayers layers;
        layers.client = client_.View();
        layers.menuStrip = menuBar_.View();
        layers.overlays = &overlays_;
        layers.emulated = emulated_;
        layers.scale = DisplayScale();
        return layers;
    }

    std::unique_ptr<SDL_Window, SdlWindowDeleter> window_;
    WindowGeometry geometry_;
    PixelBuffer client_;
    PixelBuffer menuBar_;
    Compositor compositor_;
    std::vector<MenuOverlay> overlays_;
    SDL_Rect limits_{}; // minimum width and height, maximum width and height
    MenuBoxWindow menuBox_;
    bool emulated_ = false;
    // As the program asked: SDL keeps the flag only where the backend can
    // change it.
    bool resizable_ = false;
    int swapInterval_ = -1; // set last; -1 before the first GL picture
    bool swapWaitAsked_ = false;
    bool swapWaits_ = false; // a swap asked to wait did, when it was last asked
    bool glFailureLogged_ = false;
};

std::map<HWND, std::unique_ptr<HostWindow>> g_windows;

// Windows are made able to show a picture from the GPU where the host's
// OpenGL draws for the program; asking makes the context before the window,
// whose pixel format is then GL's. With the hardware devices hidden no GL is
// loaded for windows.
bool WindowsShowGl() {
    return HostGlOffered();
}

HostWindow *Find(HWND window) {
    auto found = g_windows.find(window);
    return found == g_windows.end() ? nullptr : found->second.get();
}

} // namespace

bool HostWindowSizeFits(int width, int height) {
    return width >= 0 && height >= 0 && OnDesktop(width) <= kMaxWindowSide &&
           OnDesktop(height) <= kMaxWindowSide;
}

bool CreateHostWindow(HWND window, const std::string &title, const WindowGeometry &geometry,
                      bool resizable) {
    if (!HostWindowSizeFits(geometry.clientWidth, geometry.clientHeight + geometry.menuHeight) ||
        !EnsureVideo() || Find(window))
        return false;
    Uint32 flags = SDL_WINDOW_HIDDEN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    // A new window is placed by its frame's corner.
    auto create = [&](Uint32 extraFlags) {
        return SDL_CreateWindow(title.c_str(), OnDesktop(geometry.x - geometry.frame.left),
                                OnDesktop(geometry.y - geometry.frame.top),
                                std::max(OnDesktop(geometry.clientWidth), 1),
                                std::max(OnDesktop(geometry.clientHeight + geometry.menuHeight), 1),
                                flags | extraFlags);
    };
    SDL_Window *sdl = WindowsShowGl() ? create(SDL_WINDOW_OPENGL) : nullptr;
    if (!sdl)
        sdl = create(0);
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
    minWidth = std::max(minWidth, 1);
    minHeight = std::max(minHeight, 1);
    host->SetSizeLimits(OnDesktop(minWidth), OnDesktop(minHeight),
                        OnDesktop(std::max(maxWidth, minWidth)),
                        OnDesktop(std::max(maxHeight, minHeight)));
}

void HostWindowSizeLimits(HWND window, int *minWidth, int *minHeight, int *maxWidth,
                          int *maxHeight) {
    *minWidth = *minHeight = *maxWidth = *maxHeight = 0;
    if (HostWindow *host = Find(window)) {
        SDL_GetWindowMinimumSize(host->Sdl(), minWidth, minHeight);
        SDL_GetWindowMaximumSize(host->Sdl(), maxWidth, maxHeight);
        // In the program's pixels, as they were given.
        for (int *side : {minWidth, minHeight, maxWidth, maxHeight})
            *side /= DisplayScale();
    }
}

void SetHostWindowFunctions(HWND window, const WindowFunctions &functions) {
    if (HostWindow *host = Find(window))
        AnnounceWindowFunctions(host->Sdl(), functions);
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

// A confinement follows the picture to its new place.
void SetEmulatedMode(HWND window, int width, int height) {
    if (HostWindow *host = Find(window)) {
        host->SetEmulatedMode(width, height);
        host->Confine(g_confinement ? &*g_confinement : nullptr);
    }
}

// The confinement was to the picture, which is gone: the pointer is free.
void ClearEmulatedMode(HWND window) {
    if (HostWindow *host = Find(window)) {
        host->ClearEmulatedMode();
        ConfineMouse(nullptr);
    }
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
    return host->MenuBox().Show(host->Sdl(), *box, DisplayScale());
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

void PresentWindow(HWND window, const ClientUpdate *update) {
    ++g_presentations;
    if (HostWindow *host = Find(window))
        host->Present(update);
}

bool PresentWindowFromTexture(HWND window, unsigned texture, int width, int height, int left,
                              int top) {
    HostWindow *host = Find(window);
    if (!host || !host->PresentFromTexture(GlPicture{texture, width, height, left, top}))
        return false;
    ++g_presentations;
    return true;
}

bool WindowShowsGlPictures(HWND window) {
    HostWindow *host = Find(window);
    return host && host->ShowsGl();
}

bool SwapWaitsForVerticalBlank(HWND window) {
    HostWindow *host = Find(window);
    return host && host->SwapWaits();
}

void SetSwapWaitsForRefresh(HWND window, bool wait) {
    if (HostWindow *host = Find(window))
        host->SetSwapWait(wait);
}

int SwapIntervalAskedFor(HWND window) {
    HostWindow *host = Find(window);
    return host ? host->SwapIntervalAsked() : 0;
}

uint64_t PresentationCount() {
    return g_presentations;
}

void ConfineMouse(const RECT *desktopRect) {
    g_confinement = desktopRect ? std::optional<RECT>(*desktopRect) : std::nullopt;
    for (auto &[handle, host] : g_windows)
        host->Confine(desktopRect);
}

void WindowPlacementChanged(uint32_t sdlId) {
    HWND window = WindowOfSdlId(sdlId);
    if (HostWindow *host = Find(window); host && g_confinement)
        host->Confine(&*g_confinement);
}

void KeepMouseConfined() {
    // Often enough that a pointer outside is not seen to linger there.
    constexpr Uint64 kInterval = 20; // milliseconds
    static Uint64 lastLook = 0;
    if (!g_confinement || SDL_GetTicks64() - lastLook < kInterval)
        return;
    lastLook = SDL_GetTicks64();
    for (auto &[handle, host] : g_windows)
        host->KeepPointerInside(*g_confinement);
}

} // namespace platform::host
