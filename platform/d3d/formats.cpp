/*
 * Translates between DirectDraw surface descriptions and the forms Direct3D code uses. The two
 * view functions wrap a surface's memory for the rasterizer without copying pixels, so a view is
 * usable only while that memory stays in place. The two list functions build the default formats,
 * whose order is the order a program sees them in.
 */
#include "platform/d3d/formats.h"

namespace platform::d3d {

using ddraw::DepthFormat;
using ddraw::DescriptionOf;
using ddraw::PixelFormat;
using ddraw::RgbFormat;

raster::ColourView ColourViewOf(const ddraw::SurfaceMemory &memory) {
    raster::ColourView view;
    view.bits = memory.bits;
    view.pitch = memory.pitch;
    view.width = static_cast<int>(memory.width);
    view.height = static_cast<int>(memory.height);
    view.format = ddraw::KnownFormatOf(memory.format);
    view.contents = memory.contents;
    return view;
}

// Accepts depths of 16 or 32 bits with a nonzero depth mask. On false, *view is left unchanged.
bool DepthViewOf(const ddraw::SurfaceMemory &memory, raster::DepthView *view) {
    const DDPIXELFORMAT &f = memory.format;
    if (!(f.dwFlags & DDPF_ZBUFFER) || (f.dwZBufferBitDepth != 16 && f.dwZBufferBitDepth != 32) ||
        f.dwZBitMask == 0)
        return false;
    view->bits = memory.bits;
    view->pitch = memory.pitch;
    view->width = static_cast<int>(memory.width);
    view->height = static_cast<int>(memory.height);
    // Bytes per pixel follow the whole storage size, stencil included: 16 bits give 2, and 32 bits
    // give 4 even when depth fills only 24 of them.
    view->bytesPerPixel = static_cast<int>(f.dwZBufferBitDepth / 8);
    view->zMask = f.dwZBitMask;
    // A zero mask stands for a format without stencil.
    view->stencilMask = (f.dwFlags & DDPF_STENCILBUFFER) ? f.dwStencilBitMask : 0;
    view->contents = memory.contents;
    return true;
}

std::vector<DDPIXELFORMAT> DefaultTextureFormats() {
    DDPIXELFORMAT palettized = ddraw::DisplayFormat(8);
    DDPIXELFORMAT fourCC{};
    fourCC.dwSize = sizeof(DDPIXELFORMAT);
    fourCC.dwFlags = DDPF_FOURCC;
    fourCC.dwFourCC = MAKEFOURCC('D', 'X', 'T', '1');
    return {
        palettized,
        DescriptionOf(PixelFormat::X1R5G5B5),
        RgbFormat(8, 0xE0, 0x1C, 0x03),
        DescriptionOf(PixelFormat::R5G6B5),
        RgbFormat(16, 0x00E0, 0x001C, 0x0003, 0xFF00),
        DescriptionOf(PixelFormat::A1R5G5B5),
        fourCC,
        DescriptionOf(PixelFormat::A4R4G4B4),
        DescriptionOf(PixelFormat::X8R8G8B8),
        DescriptionOf(PixelFormat::A8R8G8B8),
    };
}

// The first and last entries share the depth mask 0x00FFFFFF and differ in the stencil mask, which
// takes the top byte in the first.
std::vector<DDPIXELFORMAT> DefaultZBufferFormats() {
    return {
        DepthFormat(32, 0x00FFFFFF, 0xFF000000),
        DepthFormat(16, 0xFFFF),
        DepthFormat(32, 0xFFFFFFFF),
        DepthFormat(32, 0x00FFFFFF),
    };
}

} // namespace platform::d3d
