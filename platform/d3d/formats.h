// Pixel formats as Direct3D offers them (texture and z-buffer lists) and as
// the rasterizer reads them.
#pragma once

#include "platform/d3d/raster/raster_types.h"
#include "platform/ddraw/surface_access.h"

#include <d3d.h>

#include <vector>

namespace platform::d3d {

// Views of surface memory for the rasterizer.
raster::ColourView ColourViewOf(const ddraw::SurfaceMemory &memory);
// False when the surface's format is no z-buffer we can use.
bool DepthViewOf(const ddraw::SurfaceMemory &memory, raster::DepthView *view);

// The texture formats a software device offers, in enumeration order: the six
// it renders from and others a program has to pass over (palettized, 3-3-2,
// 8-3-3-2 and a FourCC format).
std::vector<DDPIXELFORMAT> DefaultTextureFormats();

// The z-buffer formats of a software device, in enumeration order: 24-bit with
// 8-bit stencil first, then 16, 32 and 24 bits.
std::vector<DDPIXELFORMAT> DefaultZBufferFormats();

} // namespace platform::d3d
