// The IDirect3D7 object of a DirectDraw object.
#pragma once

#include <d3d.h>

namespace platform::d3d {

// Answers IDirectDraw7::QueryInterface(IID_IDirect3D7): a new IDirect3D7 for
// the DirectDraw object (which it keeps a reference to), or null.
IDirect3D7 *CreateDirect3D(IDirectDraw7 *directDraw, int driverIndex);

} // namespace platform::d3d
