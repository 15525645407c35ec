// Direct3D 7's fixed-function pixel pipeline on OpenGL: a program generated
// for each combination of the state that changes the shader (texture stages,
// specular, alpha test, dithering), cached, and the GL state of one draw.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <epoxy/gl.h>

namespace platform::d3d::gl {

// Vertex attributes of the programs. The vertex buffer holds raster::Vertex
// records as they are (32 bytes each).
constexpr GLuint kPositionAttribute = 0; // x, y, z, rhw: four floats
constexpr GLuint kDiffuseAttribute = 1;  // a D3DCOLOR: four normalised bytes B, G, R, A
constexpr GLuint kSpecularAttribute = 2; // the same
constexpr GLuint kTexCoordAttribute = 3; // tu, tv: two floats

// The framebuffer a draw goes into: its size and formats. GL row 0 is the
// target's top row (memory order), so reads need no flip.
struct DrawTarget {
    int width = 0;
    int height = 0;
    raster::PixelFormat format = raster::PixelFormat::Unknown;
    bool hasDepth = false;
};

// Makes current the program and GL state for triangles drawn with `state`
// into `target`: the program and its uniforms, blending, depth test and
// writes, culling, and the samplers of units 0 and 1 (stage i's texture is
// bound to unit i by the caller; a stage without texture has none bound).
// The caller sets the viewport: the program maps a position (x, y) to the
// pixel at x + 0.5, y + 0.5 of a viewport of the target's width and height.
// False when the program cannot be built (its log has been written).
bool ApplyFixedFunction(const raster::RasterState &state, const DrawTarget &target);

// Whether a draw with `state` into `target` reads the destination from a
// copy made by ApplyFixedFunction: where it blends in its program (into a
// 16-bit target, so that rounding, dithering and truncation follow the
// blend as on the software device) and GL does not let the program read the
// framebuffer. Its triangles that overlap blend over what was there before
// the draw, not over each other: draws with this state are best not joined.
bool ReadsDestinationCopy(const raster::RasterState &state, const DrawTarget &target);

// Deletes the cached programs and samplers (before the context ends).
void ReleaseFixedFunction();

} // namespace platform::d3d::gl
