// A copy of the target's colour for programs that blend in the shader: the
// shader reads the destination from it, since it cannot read the
// framebuffer it draws into. Triangles of one draw that overlap therefore
// blend over what was there before the draw, not over each other.
#pragma once

#include "platform/d3d/gl/fixed_function.h"

namespace platform::d3d::gl {

// Copies the colour of the bound draw framebuffer where the draw can reach
// (the scissor box, or the target's size without a scissor test) into a
// texture on `unit`, at the same coordinates; the framebuffer bindings and
// the active texture unit are as they were.
void CopyDestination(const DrawTarget &target, GLuint unit);

// Deletes the copy (the context must be current).
void ReleaseDestinationCopy();

} // namespace platform::d3d::gl
