// The picture a host window shows, composed on the processor from its layers:
// the menu strip above the client pixels in a window; in an emulated
// full-screen mode the client scaled over the whole output with its aspect
// ratio kept; the menu overlays on top of either.
#pragma once

#include "platform/host/window.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform::host {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowLayers {
    ClientPixels client;
    ClientPixels menuStrip; // shown in a window only
    const std::vector<MenuOverlay> *overlays = nullptr;
    bool emulated = false;
};

// Where the client pixels appear in an output of the given size: under the
// menu strip in a window; scaled with the aspect ratio kept (black bars) in an
// emulated mode.
PixelRect ClientPlacement(const WindowLayers &layers, int outputWidth, int outputHeight);

// Composes the layers into X8R8G8B8 output pixels; what no layer covers is
// black. Scaling takes the nearest pixel to each output pixel's centre.
class Compositor {
public:
    void Compose(const WindowLayers &layers, const ClientPixels &output);
    // Composes into an SDL surface: straight into its pixels when they are
    // X8R8G8B8, else through a staging picture converted to its format.
    // False when the surface cannot be written.
    bool ComposeInto(const WindowLayers &layers, SDL_Surface *surface);

private:
    void ComposeWindow(const WindowLayers &layers, const ClientPixels &output);
    void ComposeScaled(const ClientPixels &source, const PixelRect &placement,
                       const ClientPixels &output);
    void ComposeOverlays(const WindowLayers &layers, const PixelRect &placement,
                         const ClientPixels &output);

    std::vector<int> columns_; // source column of each output column in a scaled copy
    std::vector<uint32_t> staging_;
};

} // namespace platform::host
