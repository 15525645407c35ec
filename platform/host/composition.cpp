#include "platform/host/composition.h"

#include <algorithm>
#include <cstring>

namespace platform::host {
namespace {

constexpr uint32_t kBlack = 0;

uint32_t *RowOf(const ClientPixels &pixels, int y) {
    return pixels.pixels + static_cast<size_t>(y) * pixels.pitch;
}

bool Usable(const ClientPixels &pixels) {
    return pixels.pixels != nullptr && pixels.width > 0 && pixels.height > 0;
}

} // namespace

PictureScaling ClientScaling(const WindowLayers &layers, int outputWidth, int outputHeight) {
    const ClientPixels &client = layers.client;
    if (layers.emulated)
        return FitWithAspect(client.width, client.height, outputWidth, outputHeight);
    return Magnified(0, layers.menuStrip.height * layers.scale, client.width, client.height,
                     layers.scale);
}

PictureScaling MenuScaling(const WindowLayers &layers, int outputWidth, int outputHeight) {
    if (layers.emulated)
        return ClientScaling(layers, outputWidth, outputHeight);
    return Magnified(0, 0, layers.client.width, layers.menuStrip.height + layers.client.height,
                     layers.scale);
}

void Compositor::Compose(const WindowLayers &layers, const ClientPixels &output) {
    if (!Usable(output))
        return;
    PictureScaling client = ClientScaling(layers, output.width, output.height);
    if (layers.emulated) {
        ComposeLayer(layers.client, client, output, 0, output.height);
    } else {
        int stripBottom = std::clamp(layers.menuStrip.height * layers.scale, 0, output.height);
        ComposeLayer(layers.menuStrip,
                     Magnified(0, 0, layers.menuStrip.width, layers.menuStrip.height, layers.scale),
                     output, 0, stripBottom);
        ComposeLayer(layers.client, client, output, stripBottom, output.height);
    }
    ComposeOverlays(layers, MenuScaling(layers, output.width, output.height), output);
}

bool Compositor::ComposeInto(const WindowLayers &layers, SDL_Surface *surface) {
    if (surface->w <= 0 || surface->h <= 0)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool written = true;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        Compose(layers, ClientPixels{static_cast<uint32_t *>(surface->pixels), surface->w,
                                     surface->h, surface->pitch / 4});
    } else {
        staging_.resize(static_cast<size_t>(surface->w) * surface->h);
        Compose(layers, ClientPixels{staging_.data(), surface->w, surface->h, surface->w});
        written = SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, staging_.data(),
                                    surface->w * 4, surface->format->format, surface->pixels,
                                    surface->pitch) == 0;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return written;
}

// Output rows that show the same source row are copies of the row above; a
// layer shown at its own size is copied row by row.
void Compositor::ComposeLayer(const ClientPixels &source, const PictureScaling &scaling,
                              const ClientPixels &output, int top, int bottom) {
    int left = std::clamp(scaling.x.OutputEdge(0), 0, output.width);
    int right = std::clamp(scaling.x.OutputEdge(source.width), left, output.width);
    bool drawn = Usable(source) && right > left;
    bool unscaled = scaling.x.scaledSize == source.width;
    if (drawn && !unscaled) {
        columns_.resize(static_cast<size_t>(right - left));
        for (int x = left; x < right; ++x)
            columns_[static_cast<size_t>(x - left)] = scaling.x.ProgramPixel(x);
    }
    int previousRow = -1;
    for (int y = top; y < bottom; ++y) {
        uint32_t *out = RowOf(output, y);
        int sourceRow = scaling.y.ProgramPixel(y);
        if (!drawn || sourceRow < 0 || sourceRow >= source.height) {
            std::fill(out, out + output.width, kBlack);
            previousRow = -1;
            continue;
        }
        std::fill(out, out + left, kBlack);
        std::fill(out + right, out + output.width, kBlack);
        if (sourceRow == previousRow) {
            std::memcpy(out + left, RowOf(output, y - 1) + left,
                        static_cast<size_t>(right - left) * sizeof(uint32_t));
            continue;
        }
        const uint32_t *from = RowOf(source, sourceRow);
        if (unscaled)
            std::memcpy(out + left, from + (left - scaling.x.origin),
                        static_cast<size_t>(right - left) * sizeof(uint32_t));
        else
            for (int x = left; x < right; ++x)
                out[x] = from[columns_[static_cast<size_t>(x - left)]];
        previousRow = sourceRow;
    }
}

// Overlays are in menu coordinates, shown through the menu's scaling: each
// output pixel shows the overlay pixel a click there would hit.
void Compositor::ComposeOverlays(const WindowLayers &layers, const PictureScaling &menu,
                                 const ClientPixels &output) {
    if (!layers.overlays)
        return;
    for (const MenuOverlay &overlay : *layers.overlays) {
        if (overlay.width <= 0 || overlay.height <= 0 ||
            overlay.pixels.size() < static_cast<size_t>(overlay.width) * overlay.height)
            continue;
        RECT to = menu.OutputRect(
            RECT{overlay.x, overlay.y, overlay.x + overlay.width, overlay.y + overlay.height});
        int left = std::max<int>(to.left, 0);
        int right = std::min<int>(to.right, output.width);
        int top = std::max<int>(to.top, 0);
        int bottom = std::min<int>(to.bottom, output.height);
        for (int y = top; y < bottom; ++y) {
            const uint32_t *from =
                overlay.pixels.data() +
                static_cast<size_t>(menu.y.ProgramPixel(y) - overlay.y) * overlay.width;
            uint32_t *out = RowOf(output, y);
            for (int x = left; x < right; ++x)
                out[x] = from[menu.x.ProgramPixel(x) - overlay.x];
        }
    }
}

} // namespace platform::host
