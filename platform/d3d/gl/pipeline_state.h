// The GL state of a draw outside the program: blending, depth, culling and
// the samplers of the textured stages.
#pragma once

#include "platform/d3d/gl/fixed_function.h"

namespace platform::d3d::gl {

// GL_BLEND and its factors (GL_FUNC_ADD). A target without alpha reads an
// opaque destination whatever its GL mirror holds in alpha.
void ApplyBlending(const raster::RasterState &state, const DrawTarget &target);

// The depth test, its function and depth writes; depth is clamped rather
// than clipped where GL can (pre-transformed z outside 0..1 still draws).
void ApplyDepth(const raster::RasterState &state, const DrawTarget &target);

// Culling by winding as seen on the target with y down (GL row 0 is the top
// row, so GL's window coordinates are the device's).
void ApplyCulling(const raster::RasterState &state);

// A sampler on unit i for each stage i with a texture that keeps it
// complete: the programs filter and address texels themselves.
void ApplySamplers(const raster::RasterState &state);

// Deletes the sampler objects (the context must be current).
void ReleaseSamplers();

} // namespace platform::d3d::gl
