// The picture a host window shows, composed on the processor from its layers:
// the menu strip above the client pixels in a window (both magnified by the
// display's scale factor); in an emulated full-screen mode the client scaled
// over the whole output with its aspect ratio kept; the menu overlays on top
// of either.
#pragma once

#include "platform/host/pixel_mapping.h"
#include "platform/host/window.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform::host {

struct WindowLayers {
    ClientPixels client;
    ClientPixels menuStrip; // shown in a window only
    const std::vector<MenuOverlay> *overlays = nullptr;
    bool emulated = false;
    int scale = 1; // output pixels per program pixel in a window
};

// How the client pixels appear in an output of the given size: under the
// menu strip in a window; scaled with the aspect ratio kept (black bars) in an
// emulated mode.
PictureScaling ClientScaling(const WindowLayers &layers, int outputWidth, int outputHeight);
// How menu coordinates appear: the whole window's in a window, the client's
// in an emulated mode (where the bar in use covers the picture's top rows).
PictureScaling MenuScaling(const WindowLayers &layers, int outputWidth, int outputHeight);

// Writes all of the client pixels through the update, if any: where nothing
// is composed they still get the program's picture.
void WriteClient(const ClientUpdate *update, const ClientPixels &client);

// Composes the layers into X8R8G8B8 output pixels; what no layer covers is
// black. Each output pixel shows the layer pixel under its centre. An update
// writes the client pixels first (all of them, even where the output does not
// show them).
class Compositor {
public:
    void Compose(const WindowLayers &layers, const ClientPixels &output,
                 const ClientUpdate *update = nullptr);
    // Composes into an SDL surface: straight into its pixels when they are
    // X8R8G8B8, else through a staging picture converted to its format.
    // False when the surface cannot be written (the update is written all
    // the same).
    bool ComposeInto(const WindowLayers &layers, SDL_Surface *surface,
                     const ClientUpdate *update = nullptr);

private:
    // Output rows top..bottom-1 from a layer shown through a scaling; black
    // where the layer does not reach. The update, if any, writes the layer.
    void ComposeLayer(const ClientPixels &source, const PictureScaling &scaling,
                      const ClientPixels &output, int top, int bottom, const ClientUpdate *update);
    void ComposeOverlays(const WindowLayers &layers, const PictureScaling &menu,
                         const ClientPixels &output);

    std::vector<int> columns_; // source column of each output column in a scaled copy
    std::vector<uint32_t> staging_;
};

} // namespace platform::host
