#include "platform/d3d/formats.h"

namespace platform::d3d {
namespace {

DDPIXELFORMAT Rgb(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha = 0) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0);
    format.dwRGBBitCount = bits;
    format.dwRBitMask = red;
    format.dwGBitMask = green;
    format.dwBBitMask = blue;
    format.dwRGBAlphaBitMask = alpha;
    return format;
}

DDPIXELFORMAT Depth(DWORD bits, DWORD zMask, DWORD stencilBits = 0, DWORD stencilMask = 0) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_ZBUFFER | (stencilBits ? DDPF_STENCILBUFFER : 0);
    format.dwZBufferBitDepth = bits;
    format.dwStencilBitDepth = stencilBits;
    format.dwZBitMask = zMask;
    format.dwStencilBitMask = stencilMask;
    return format;
}

} // namespace

raster::PixelFormat ColourFormatOf(const DDPIXELFORMAT &f) {
    using raster::PixelFormat;
    if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_FOURCC)))
        return PixelFormat::Unknown;
    const DWORD alpha = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
    struct Known {
        DWORD bits, red, green, blue, alpha;
        PixelFormat format;
    };
    static const Known known[] = {
        {16, 0xF800, 0x07E0, 0x001F, 0, PixelFormat::R5G6B5},
        {16, 0x7C00, 0x03E0, 0x001F, 0, PixelFormat::X1R5G5B5},
        {16, 0x7C00, 0x03E0, 0x001F, 0x8000, PixelFormat::A1R5G5B5},
        {16, 0x0F00, 0x00F0, 0x000F, 0xF000, PixelFormat::A4R4G4B4},
        {32, 0xFF0000, 0xFF00, 0xFF, 0, PixelFormat::X8R8G8B8},
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, PixelFormat::A8R8G8B8},
    };
    for (const Known &k : known) {
        if (f.dwRGBBitCount == k.bits && f.dwRBitMask == k.red && f.dwGBitMask == k.green &&
            f.dwBBitMask == k.blue && alpha == k.alpha)
            return k.format;
    }
    return PixelFormat::Unknown;
}

raster::ColourView ColourViewOf(const ddraw::SurfaceMemory &memory) {
    raster::ColourView view;
    view.bits = memory.bits;
    view.pitch = memory.pitch;
    view.width = static_cast<int>(memory.width);
    view.height = static_cast<int>(memory.height);
    view.format = ColourFormatOf(memory.format);
    return view;
}

bool DepthViewOf(const ddraw::SurfaceMemory &memory, raster::DepthView *view) {
    const DDPIXELFORMAT &f = memory.format;
    if (!(f.dwFlags & DDPF_ZBUFFER) || (f.dwZBufferBitDepth != 16 && f.dwZBufferBitDepth != 32) ||
        f.dwZBitMask == 0)
        return false;
    view->bits = memory.bits;
    view->pitch = memory.pitch;
    view->width = static_cast<int>(memory.width);
    view->height = static_cast<int>(memory.height);
    view->bytesPerPixel = static_cast<int>(f.dwZBufferBitDepth / 8);
    view->zMask = f.dwZBitMask;
    view->stencilMask = (f.dwFlags & DDPF_STENCILBUFFER) ? f.dwStencilBitMask : 0;
    return true;
}

std::vector<DDPIXELFORMAT> DefaultTextureFormats() {
    DDPIXELFORMAT palettized{};
    palettized.dwSize = sizeof(DDPIXELFORMAT);
    palettized.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    palettized.dwRGBBitCount = 8;
    DDPIXELFORMAT fourCC{};
    fourCC.dwSize = sizeof(DDPIXELFORMAT);
    fourCC.dwFlags = DDPF_FOURCC;
    fourCC.dwFourCC = MAKEFOURCC('D', 'X', 'T', '1');
    return {
        palettized,
        Rgb(16, 0x7C00, 0x03E0, 0x001F),
        Rgb(8, 0xE0, 0x1C, 0x03),
        Rgb(16, 0xF800, 0x07E0, 0x001F),
        Rgb(16, 0x00E0, 0x001C, 0x0003, 0xFF00),
        Rgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000),
        fourCC,
        Rgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000),
        Rgb(32, 0xFF0000, 0xFF00, 0xFF),
        Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
    };
}

std::vector<DDPIXELFORMAT> DefaultZBufferFormats() {
    return {
        Depth(32, 0x00FFFFFF, 8, 0xFF000000),
        Depth(16, 0xFFFF),
        Depth(32, 0xFFFFFFFF),
        Depth(32, 0x00FFFFFF),
    };
}

} // namespace platform::d3d
