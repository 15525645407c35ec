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

// The source index whose centre is nearest to the centre of output index
// `at` when `size` source pixels are stretched over `scaledSize`.
int NearestSource(int at, int size, int scaledSize) {
    return static_cast<int>((2 * static_cast<int64_t>(at) + 1) * size / (2 * scaledSize));
}

// Copies a source row 1:1 to the start of an output row; the rest is black.
void CopyRow(uint32_t *out, int outWidth, const uint32_t *source, int sourceWidth) {
    int copied = std::min(outWidth, sourceWidth);
    std::memcpy(out, source, static_cast<size_t>(copied) * sizeof(uint32_t));
    std::fill(out + copied, out + outWidth, kBlack);
}

} // namespace

PixelRect ClientPlacement(const WindowLayers &layers, int outputWidth, int outputHeight) {
    const ClientPixels &client = layers.client;
    if (!layers.emulated)
        return PixelRect{0, layers.menuStrip.height, client.width, client.height};
    if (client.width <= 0 || client.height <= 0)
        return PixelRect{0, 0, outputWidth, outputHeight};
    int64_t scaledWidth = static_cast<int64_t>(outputHeight) * client.width / client.height;
    if (scaledWidth <= outputWidth) {
        int x = static_cast<int>((outputWidth - scaledWidth) / 2);
        return PixelRect{x, 0, static_cast<int>(scaledWidth), outputHeight};
    }
    int scaledHeight =
        static_cast<int>(static_cast<int64_t>(outputWidth) * client.height / client.width);
    return PixelRect{0, (outputHeight - scaledHeight) / 2, outputWidth, scaledHeight};
}

void Compositor::Compose(const WindowLayers &layers, const ClientPixels &output) {
    if (!Usable(output))
        return;
    PixelRect placement = ClientPlacement(layers, output.width, output.height);
    if (layers.emulated)
        ComposeScaled(layers.client, placement, output);
    else
        ComposeWindow(layers, output);
    ComposeOverlays(layers, placement, output);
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

// Row by row: the strip's rows, then the client's, each copied as it is.
void Compositor::ComposeWindow(const WindowLayers &layers, const ClientPixels &output) {
    const ClientPixels &strip = layers.menuStrip;
    const ClientPixels &client = layers.client;
    int stripHeight = Usable(strip) ? strip.height : 0;
    int clientTop = strip.height;
    for (int y = 0; y < output.height; ++y) {
        uint32_t *out = RowOf(output, y);
        if (y < stripHeight)
            CopyRow(out, output.width, RowOf(strip, y), strip.width);
        else if (Usable(client) && y >= clientTop && y - clientTop < client.height)
            CopyRow(out, output.width, RowOf(client, y - clientTop), client.width);
        else
            std::fill(out, out + output.width, kBlack);
    }
}

// The source stretched over `placement` (which lies inside the output), black
// bars around it. Output rows that take the same source row are copies of the
// row above.
void Compositor::ComposeScaled(const ClientPixels &source, const PixelRect &placement,
                               const ClientPixels &output) {
    int left = std::clamp(placement.x, 0, output.width);
    int right = std::clamp(placement.x + placement.width, left, output.width);
    bool drawn = Usable(source) && right > left && placement.height > 0;
    if (drawn) {
        columns_.resize(static_cast<size_t>(right - left));
        for (int x = left; x < right; ++x)
            columns_[static_cast<size_t>(x - left)] =
                NearestSource(x - placement.x, source.width, placement.width);
    }
    int previousRow = -1;
    for (int y = 0; y < output.height; ++y) {
        uint32_t *out = RowOf(output, y);
        int inside = y - placement.y;
        if (!drawn || inside < 0 || inside >= placement.height) {
            std::fill(out, out + output.width, kBlack);
            previousRow = -1;
            continue;
        }
        std::fill(out, out + left, kBlack);
        std::fill(out + right, out + output.width, kBlack);
        int sourceRow = NearestSource(inside, source.height, placement.height);
        if (sourceRow == previousRow) {
            std::memcpy(out + left, RowOf(output, y - 1) + left,
                        static_cast<size_t>(right - left) * sizeof(uint32_t));
            continue;
        }
        const uint32_t *from = RowOf(source, sourceRow);
        if (placement.width == source.width) // not stretched across: the row as it is
            std::memcpy(out + left, from + (left - placement.x),
                        static_cast<size_t>(right - left) * sizeof(uint32_t));
        else
            for (int x = left; x < right; ++x)
                out[x] = from[columns_[static_cast<size_t>(x - left)]];
        previousRow = sourceRow;
    }
}

// Overlays are in menu coordinates: the window's own in a window, the mode's
// and scaled with the picture in an emulated mode.
void Compositor::ComposeOverlays(const WindowLayers &layers, const PixelRect &placement,
                                 const ClientPixels &output) {
    if (!layers.overlays)
        return;
    const ClientPixels &client = layers.client;
    bool scaled = layers.emulated && client.width > 0 && client.height > 0;
    auto scaleX = [&](int v) {
        return placement.x +
               static_cast<int>(static_cast<int64_t>(v) * placement.width / client.width);
    };
    auto scaleY = [&](int v) {
        return placement.y +
               static_cast<int>(static_cast<int64_t>(v) * placement.height / client.height);
    };
    for (const MenuOverlay &overlay : *layers.overlays) {
        if (overlay.width <= 0 || overlay.height <= 0 ||
            overlay.pixels.size() < static_cast<size_t>(overlay.width) * overlay.height)
            continue;
        PixelRect to{overlay.x, overlay.y, overlay.width, overlay.height};
        if (scaled)
            to = PixelRect{scaleX(overlay.x), scaleY(overlay.y),
                           scaleX(overlay.x + overlay.width) - scaleX(overlay.x),
                           scaleY(overlay.y + overlay.height) - scaleY(overlay.y)};
        if (to.width <= 0 || to.height <= 0)
            continue;
        int left = std::max(to.x, 0);
        int right = std::min(to.x + to.width, output.width);
        int top = std::max(to.y, 0);
        int bottom = std::min(to.y + to.height, output.height);
        for (int y = top; y < bottom; ++y) {
            const uint32_t *from =
                overlay.pixels.data() +
                static_cast<size_t>(NearestSource(y - to.y, overlay.height, to.height)) *
                    overlay.width;
            uint32_t *out = RowOf(output, y);
            for (int x = left; x < right; ++x)
                out[x] = from[NearestSource(x - to.x, overlay.width, to.width)];
        }
    }
}

} // namespace platform::host
