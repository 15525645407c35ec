// How colour and depth memory travels to and from its GL mirror: the GL
// formats a memory's mirror takes and the conversion of its rows to what GL
// uploads and from what GL reads back. Read-back stores exactly what the
// rasterizer would have stored for the same 8-bit colour or depth word.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace platform::d3d::gl {

// The GL side of a colour memory: its texture's internal format and the
// format and type its rows are uploaded in.
struct ColourTransfer {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    int bytesPerPixel = 0; // of the uploaded rows
};
// A target keeps its own format on the GPU; a texture is held as 8-bit RGBA,
// so that sampling returns the rasterizer's texel expansion exactly.
ColourTransfer TargetTransfer(raster::PixelFormat format);
ColourTransfer TextureTransfer();
// Whether the format stores an alpha channel (the others read alpha as 1).
bool HasAlpha(raster::PixelFormat format);

// The view's rows [0, height) as the transfer uploads them, tightly packed.
void PackForUpload(const raster::ColourView &view, const ColourTransfer &transfer,
                   std::vector<uint8_t> *rows);
// Stores 8-bit RGBA pixels read from the GPU (tightly packed, top row first)
// into the view's memory in its format. Every GL reads this form.
void StoreReadBack(const std::vector<uint8_t> &rgba, const raster::ColourView &view);

// Desktop GL also reads a target in its own layout, straight into its
// memory; the bits a format without alpha leaves 0 (the top byte of
// X8R8G8B8, the top bit of X1R5G5B5) are cleared after.
struct NativeRead {
    GLenum format = 0;
    GLenum type = 0;
    uint32_t unusedBits = 0;
};
NativeRead NativeReadOf(raster::PixelFormat format);
void ClearUnusedBits(const raster::ColourView &view, uint32_t bits);

// The GL side of a depth memory, chosen by the width of its z mask: 16 bits,
// 24 bits with up to 8 bits of stencil, 32-bit float; not valid for other
// masks (a stencil beside a 16- or 32-bit z, for one).
struct DepthTransfer {
    GLenum internalFormat = 0;
    GLenum format = 0; // GL_DEPTH_COMPONENT or GL_DEPTH_STENCIL
    GLenum type = 0;
    GLenum attachment = 0; // GL_DEPTH_ATTACHMENT or GL_DEPTH_STENCIL_ATTACHMENT
    int bytesPerPixel = 0;
    bool valid = false;
};
DepthTransfer DepthTransferOf(const raster::DepthView &view);

void PackDepthForUpload(const raster::DepthView &view, const DepthTransfer &transfer,
                        std::vector<uint8_t> *rows);
// Stores depth (and stencil) words read from the GPU into the view's memory;
// bits outside the z and stencil masks keep their value.
void StoreDepthReadBack(const std::vector<uint8_t> &words, const raster::DepthView &view,
                        const DepthTransfer &transfer);

// The value GL must be given to clear a depth mirror to the word the
// rasterizer stores for z.
float DepthClearValue(const raster::DepthView &view, float z);

} // namespace platform::d3d::gl
