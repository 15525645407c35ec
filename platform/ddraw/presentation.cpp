#include "platform/ddraw/presentation.h"

#include "platform/ddraw/clipper.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/ddraw/surface_access.h"
#include "platform/host/host.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::ddraw {
namespace {

bool Intersect(const RECT &a, const RECT &b, RECT *out) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    *out = r;
    return true;
}

// 16-bit modes are shown every frame: their colours come from a table.
const std::vector<uint32_t> &Rgb565Table() {
    static const std::vector<uint32_t> table = [] {
        PixelCodec codec(DisplayFormat(16));
        std::vector<uint32_t> colours(65536);
        for (uint32_t value = 0; value < 65536; ++value) {
            uint8_t pixel[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
            colours[value] = codec.Read(pixel);
        }
        return colours;
    }();
    return table;
}

// A rectangle of a surface shown on the client pixels with its corner at
// (x, y).
struct ClientCopy {
    const Surface &surface;
    RECT from;
    int x, y;
};

// Client rows [top, bottom) of a copy, converted into X8R8G8B8.
void WriteClientRows(void *context, const host::ClientPixels &client, int top, int bottom) {
    const ClientCopy &copy = *static_cast<const ClientCopy *>(context);
    const Surface &surface = copy.surface;
    const DDPIXELFORMAT &format = surface.Shape().format;
    PixelCodec codec(format);
    int bytes = codec.BytesPerPixel();
    bool direct = SameFormat(format, DisplayFormat(32));
    const std::vector<uint32_t> *table =
        SameFormat(format, DisplayFormat(16)) ? &Rgb565Table() : nullptr;
    int width = copy.from.right - copy.from.left;
    int first = std::max(top, copy.y);
    int last = std::min(bottom, copy.y + static_cast<int>(copy.from.bottom - copy.from.top));
    for (int y = first; y < last; ++y) {
        const uint8_t *source = surface.Bits() +
                                static_cast<size_t>(copy.from.top + y - copy.y) * surface.Pitch() +
                                static_cast<size_t>(copy.from.left) * bytes;
        uint32_t *target = client.pixels + static_cast<size_t>(y) * client.pitch + copy.x;
        if (direct) {
            std::memcpy(target, source, static_cast<size_t>(width) * 4);
            continue;
        }
        if (table) {
            for (int i = 0; i < width; ++i)
                target[i] = (*table)[source[2 * i] | (source[2 * i + 1] << 8)];
            continue;
        }
        for (int i = 0; i < width; ++i)
            target[i] = codec.Read(source + static_cast<size_t>(i) * bytes) | 0xFF000000u;
    }
}

// Shows a rectangle of the surface at (x, y) of the window's client pixels:
// the copy into the client pixels and their composition into the window go
// together, band by band, shared among the rasterizer's threads.
void PresentCopy(HWND window, const Surface &surface, const RECT &from, int x, int y) {
    Rgb565Table(); // made here, not by the first of several threads
    ClientCopy copy{surface, from, x, y};
    host::ClientUpdate update;
    update.writeRows = WriteClientRows;
    update.context = &copy;
    update.runInParts = RunInPartsHook();
    host::PresentWindow(window, &update);
}

HWND PresentationWindow(Surface &primary) {
    Clipper *clipper = primary.AttachedClipper();
    if (clipper && clipper->Window())
        return clipper->Window();
    return primary.State().window;
}

RECT Bounds(const Surface &surface) {
    return RECT{0, 0, static_cast<LONG>(surface.Shape().width),
                static_cast<LONG>(surface.Shape().height)};
}

HWND ShowingWindow(Surface &front) {
    return front.State().exclusive ? front.State().window : PresentationWindow(front);
}

// Where in the primary the window's client starts: its corner in full
// screen, the client's position on the screen in a window.
POINT ClientCorner(HWND window, Surface &front) {
    POINT origin{0, 0};
    if (!front.State().exclusive)
        ClientToScreen(window, &origin);
    return origin;
}

} // namespace

bool VisibleClientArea(HWND window, const Surface &primary, RECT *area) {
    RECT client{};
    if (window == nullptr || !GetClientRect(window, &client))
        return false;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT onScreen{origin.x, origin.y, origin.x + (client.right - client.left),
                  origin.y + (client.bottom - client.top)};
    return Intersect(onScreen, Bounds(primary), area);
}

bool ShownByWaitingSwap(Surface *front) {
    HWND window = front ? ShowingWindow(*front) : nullptr;
    return window != nullptr && host::SwapWaitsForVerticalBlank(window) &&
           GpuHoldsPicture(front->Memory());
}

void ShowPrimary(Surface *front, const RECT *region, Pacing pacing) {
    if (front == nullptr || front->Lost())
        return;
    DisplayState &state = front->State();
    HWND window = ShowingWindow(*front);
    if (window == nullptr)
        return;
    host::ClientPixels client = host::WindowClientPixels(window);
    if (client.pixels == nullptr || client.width <= 0 || client.height <= 0)
        return;
    // A picture a GPU holds is shown from there, the whole client at once.
    const POINT corner = ClientCorner(window, *front);
    host::SetSwapWaitsForRefresh(window, pacing == Pacing::NextRefresh);
    if (PresentPictureFromGpu(window, front->Memory(), corner.x, corner.y))
        return;
    ReadBackMemory(front->Bits());
    if (state.exclusive) {
        // The front buffer is the whole emulated display.
        RECT shown{};
        if (Intersect(Bounds(*front), RECT{0, 0, client.width, client.height}, &shown))
            PresentCopy(window, *front, shown, 0, 0);
        else
            host::PresentWindow(window);
    } else {
        const POINT origin = corner;
        RECT under{origin.x, origin.y, origin.x + client.width, origin.y + client.height};
        RECT shown{};
        if (!Intersect(under, Bounds(*front), &shown))
            return;
        if (region && !Intersect(shown, *region, &shown))
            return;
        PresentCopy(window, *front, shown, shown.left - origin.x, shown.top - origin.y);
    }
}

namespace {
// The front buffer a flip brought forward while its picture was still being
// drawn: shown when something next waits for the drawing, at the latest
// before the next scene's drawing starts or the chain turns again.
Surface *g_flippedFront = nullptr;
Pacing g_flippedPacing = Pacing::NextRefresh;
} // namespace

void ShowWhenDrawn(Surface *front, Pacing pacing) {
    g_flippedFront = front;
    g_flippedPacing = pacing;
}

bool FlippedPictureOwed() {
    return g_flippedFront != nullptr;
}

void ShowFlippedPicture() {
    Surface *front = g_flippedFront;
    g_flippedFront = nullptr;
    if (front)
        ShowPrimary(front, nullptr, g_flippedPacing);
}

void WaitForRefresh() {
    host::WaitForVerticalBlank();
}

void PresentIfPrimary(IDirectDrawSurface7 *surface) {
    Surface *ours = Surface::From(surface);
    if (ours && ours->IsPrimary() && !ours->Locked()) {
        FinishQueuedDrawing();
        ShowPrimary(ours, nullptr);
    }
}

} // namespace platform::ddraw
