// A window's picture composed by OpenGL: the same layers and the same
// geometry as the processor's Compositor (menu strip, client, bars, menu
// overlays; each output pixel shows the layer pixel under its centre), with
// the client taken from a GL texture. Works in the process's one context on
// whatever drawable it is current on.
#pragma once

#include "platform/host/composition.h"

#include <windows.h>

#include <cstdint>

namespace platform::host {

// The client's picture on the GPU: a texture of width x height, RGB holding
// the X8R8G8B8 colour (red in R), its row 0 the picture's top row. Client
// pixel (0, 0) shows texel (left, top); client pixels beyond the texture are
// black.
struct GlPicture {
    unsigned texture = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// Composes the layers (the picture takes the place of their client's pixels;
// the client keeps its size) into the default framebuffer of an output of the
// given size. Needs the context current; leaves the default framebuffer,
// the viewport, the scissor test (on), the program, the vertex array, texture
// unit 0's texture and sampler bound to its own, and blending, depth,
// stencil and culling off. False, with the reason in `failure`, on a GL
// error.
bool ComposeWithGl(const WindowLayers &layers, const GlPicture &picture, int outputWidth,
                   int outputHeight, const char **failure);

// What a window's GL drawable last received (tests look at it): its size, and
// the colour (0xRRGGBB) of its pixel (x, y) counted from the top-left. False
// when the window shows no GL pictures or the context cannot be current on it.
bool GlWindowOutputSize(HWND window, int *width, int *height);
bool ReadGlWindowPixel(HWND window, int x, int y, uint32_t *colour);

// The context is going away: its objects go with it and are made anew in the
// next one.
void ForgetGlPresentationObjects();

} // namespace platform::host
