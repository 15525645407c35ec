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

// Client rows a band of the composition writes and shows: enough that a band
// outweighs handing it to another thread, few enough that its rows are still
// in the processor's cache when they are shown.
constexpr int kBandRows = 16;

void FillBlack(const ClientPixels &output, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        std::fill(RowOf(output, y), RowOf(output, y) + output.width, kBlack);
}

// A layer's way onto the output, shared by the threads that show its bands.
struct LayerRows {
    const ClientPixels &source;
    const PictureScaling &scaling;
    const ClientPixels &output;
    int top, bottom;            // the output rows the layer may cover
    int left, right;            // the output columns it covers
    const int *columns;         // source column of each output column; null: unscaled
    const ClientUpdate *update; // writes the source's rows first, if any
};

// Output rows [from, to), each showing a source row. Rows that show the same
// source row are copies of the row above.
void ShowRows(const LayerRows &layer, int from, int to) {
    const ClientPixels &output = layer.output;
    const int left = layer.left, right = layer.right;
    int previousRow = -1;
    for (int y = from; y < to; ++y) {
        uint32_t *out = RowOf(output, y);
        const int sourceRow = layer.scaling.y.ProgramPixel(y);
        std::fill(out, out + left, kBlack);
        std::fill(out + right, out + output.width, kBlack);
        if (sourceRow == previousRow) {
            std::memcpy(out + left, RowOf(output, y - 1) + left,
                        static_cast<size_t>(right - left) * sizeof(uint32_t));
            continue;
        }
        const uint32_t *from = RowOf(layer.source, sourceRow);
        if (!layer.columns)
            std::memcpy(out + left, from + (left - layer.scaling.x.origin),
                        static_cast<size_t>(right - left) * sizeof(uint32_t));
        else
            for (int x = left; x < right; ++x)
                out[x] = from[layer.columns[x - left]];
        previousRow = sourceRow;
    }
}

// One band of source rows: written, then shown on the output rows that show
// them (they follow one another, since the rows are shown in order).
void LayerBand(void *context, int band) {
    const LayerRows &layer = *static_cast<const LayerRows *>(context);
    const int first = band * kBandRows;
    const int last = std::min(first + kBandRows, layer.source.height);
    if (layer.update && layer.update->writeRows)
        layer.update->writeRows(layer.update->context, layer.source, first, last);
    const int from = std::clamp(layer.scaling.y.OutputEdge(first), layer.top, layer.bottom);
    const int to = std::clamp(layer.scaling.y.OutputEdge(last), from, layer.bottom);
    ShowRows(layer, from, to);
}

} // namespace

void WriteClient(const ClientUpdate *update, const ClientPixels &client) {
    if (update && update->writeRows && Usable(client))
        update->writeRows(update->context, client, 0, client.height);
}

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

void Compositor::Compose(const WindowLayers &layers, const ClientPixels &output,
                         const ClientUpdate *update) {
    if (!Usable(output)) {
        WriteClient(update, layers.client);
        return;
    }
    PictureScaling client = ClientScaling(layers, output.width, output.height);
    if (layers.emulated) {
        ComposeLayer(layers.client, client, output, 0, output.height, update);
    } else {
        int stripBottom = std::clamp(layers.menuStrip.height * layers.scale, 0, output.height);
        ComposeLayer(layers.menuStrip,
                     Magnified(0, 0, layers.menuStrip.width, layers.menuStrip.height, layers.scale),
                     output, 0, stripBottom, nullptr);
        ComposeLayer(layers.client, client, output, stripBottom, output.height, update);
    }
    ComposeOverlays(layers, MenuScaling(layers, output.width, output.height), output);
}

bool Compositor::ComposeInto(const WindowLayers &layers, SDL_Surface *surface,
                             const ClientUpdate *update) {
    if (surface->w <= 0 || surface->h <= 0 ||
        (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) {
        WriteClient(update, layers.client);
        return false;
    }
    bool written = true;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        Compose(layers,
                ClientPixels{static_cast<uint32_t *>(surface->pixels), surface->w, surface->h,
                             surface->pitch / 4},
                update);
    } else {
        staging_.resize(static_cast<size_t>(surface->w) * surface->h);
        Compose(layers, ClientPixels{staging_.data(), surface->w, surface->h, surface->w}, update);
        written = SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, staging_.data(),
                                    surface->w * 4, surface->format->format, surface->pixels,
                                    surface->pitch) == 0;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return written;
}

// The layer's rows are written and shown band by band; the rows above and
// below the picture are black.
void Compositor::ComposeLayer(const ClientPixels &source, const PictureScaling &scaling,
                              const ClientPixels &output, int top, int bottom,
                              const ClientUpdate *update) {
    int left = std::clamp(scaling.x.OutputEdge(0), 0, output.width);
    int right = std::clamp(scaling.x.OutputEdge(source.width), left, output.width);
    if (!Usable(source) || right == left) {
        WriteClient(update, source);
        FillBlack(output, top, bottom);
        return;
    }
    bool unscaled = scaling.x.scaledSize == source.width;
    if (!unscaled) {
        columns_.resize(static_cast<size_t>(right - left));
        for (int x = left; x < right; ++x)
            columns_[static_cast<size_t>(x - left)] = scaling.x.ProgramPixel(x);
    }
    const int shownTop = std::clamp(scaling.y.OutputEdge(0), top, bottom);
    const int shownBottom = std::clamp(scaling.y.OutputEdge(source.height), shownTop, bottom);
    FillBlack(output, top, shownTop);
    FillBlack(output, shownBottom, bottom);
    LayerRows layer{source, scaling, output, top,
                    bottom, left,    right,  unscaled ? nullptr : columns_.data(),
                    update};
    const int bands = (source.height + kBandRows - 1) / kBandRows;
    if (update && update->runInParts) {
        update->runInParts(LayerBand, &layer, bands);
        return;
    }
    for (int band = 0; band < bands; ++band)
        LayerBand(&layer, band);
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
