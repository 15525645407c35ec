// DirectDraw pixel formats, and surface descriptions in them, for tests and
// benchmarks that make surfaces.
#pragma once

#include <d3d.h>

namespace test_support {

// An RGB format of `bits` bits per pixel with these channel masks (an alpha
// mask adds DDPF_ALPHAPIXELS).
inline DDPIXELFORMAT RgbFormat(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha = 0) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0);
    format.dwRGBBitCount = bits;
    format.dwRBitMask = red;
    format.dwGBitMask = green;
    format.dwBBitMask = blue;
    format.dwRGBAlphaBitMask = alpha;
    return format;
}

// A z-buffer format of `bits` bits, with an 8-bit stencil under its mask when
// one is given.
inline DDPIXELFORMAT DepthFormat(DWORD bits, DWORD zMask, DWORD stencilMask = 0) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_ZBUFFER | (stencilMask ? DDPF_STENCILBUFFER : 0);
    format.dwZBufferBitDepth = bits;
    format.dwStencilBitDepth = stencilMask ? 8 : 0;
    format.dwZBitMask = zMask;
    format.dwStencilBitMask = stencilMask;
    return format;
}

// The description CreateSurface takes for a surface of this size,
// capabilities and format.
inline DDSURFACEDESC2 SurfaceDescription(DWORD width, DWORD height, DWORD caps,
                                         const DDPIXELFORMAT &format) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat = format;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

} // namespace test_support
