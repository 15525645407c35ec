// The texture loader's format choice: the device's texture formats go into
// the framework's texture table (framework/shell_state.h), which chooses one
// opaque and one translucent format for D3DFELoadTexture (framework/kalvex.h).
#pragma once

#include "framework/kalvex.h"

// Enumerates the device's texture formats and chooses the opaque and
// translucent ones; 0 only when the enumeration itself failed.
int D3DFEFindTextureFormats(IDirect3DDevice7 *device);
// EnumTextureFormats callback: stores each usable format in the table.
HRESULT CALLBACK TextureFormatCallback(DDPIXELFORMAT *format, void *context);
