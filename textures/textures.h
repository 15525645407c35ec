// Texture loading: 24-bit bitmaps (program resources or files) into textures
// of the current device, in its best 16-bit opaque or translucent format. The
// textures belong to the framework's texture table (framework/shell_state.h).
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// Longest bitmap name the loader accepts: its log lines and the alpha
// bitmap's name are formatted into 512-byte buffers.
#define D3DFE_MAX_TEXTURE_NAME 400

// Loads bitmap name (with alpha from bitmap "t"+name when translucent) into a
// new texture of the table; 1 = loaded, *texture = the texture surface.
int D3DFELoadTexture(const char *name, int translucent, IDirectDrawSurface7 **texture);
// Enumerates the device's texture formats and chooses the opaque and
// translucent ones; 0 only when the enumeration itself failed.
int D3DFEFindTextureFormats(IDirect3DDevice7 *device);
// EnumTextureFormats callback: stores each usable format in the table.
HRESULT CALLBACK TextureFormatCallback(DDPIXELFORMAT *format, void *context);
