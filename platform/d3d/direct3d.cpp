// Placeholder until the Direct3D room lands: no Direct3D yet.
#include "platform/ddraw/surface_access.h"

namespace platform::d3d {

IDirect3D7 *CreateDirect3D(IDirectDraw7 *, int) { return nullptr; }

} // namespace platform::d3d
