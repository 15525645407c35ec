// DirectDraw pixel formats, and surface descriptions in them, for tests and
// benchmarks that make surfaces.
#pragma once

#include "platform/ddraw/pixel_format.h"

#include <d3d.h>

namespace test_support {

// Formats are built by the stand-in's own builders: a format by name from
// its table of known formats, an RGB format by its masks (an alpha mask adds
// DDPF_ALPHAPIXELS), a z-buffer format with an optional stencil under its mask.
using platform::ddraw::DepthFormat;
using platform::ddraw::PixelFormat;
using platform::ddraw::RgbFormat;

inline DDPIXELFORMAT KnownFormat(PixelFormat format) {
    return platform::ddraw::DescriptionOf(format);
}

// An 8-bit palettized format.
inline DDPIXELFORMAT PalettizedFormat() {
    return platform::ddraw::DisplayFormat(8);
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
