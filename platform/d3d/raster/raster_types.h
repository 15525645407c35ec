// What the rasterizer works on: views of the target, depth and texture
// memory, the pre-transformed vertex, the state of one draw, and the span of
// pixels that travels from stage to stage.
#pragma once

#include "platform/ddraw/pixel_format.h"

#include <d3dtypes.h>

#include <cstdint>

namespace platform::d3d::raster {

// The colour formats the rasterizer draws into and samples: the known ones.
using ddraw::PixelFormat;

// Colour memory: a render target or a texture. Rows top first.
struct ColourView {
    uint8_t *bits = nullptr;
    int pitch = 0; // bytes per row
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Unknown;
    // A version of the memory's contents that grows with every write made
    // outside the GL renderer; 0: not tracked (the GL renderer uploads such
    // memory at its first use after each FinishDrawing).
    uint64_t contents = 0;
};

// Depth memory: 16- or 32-bit words; the depth value lives under zMask, an
// optional stencil under stencilMask.
struct DepthView {
    uint8_t *bits = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0; // 2 or 4
    uint32_t zMask = 0;
    uint32_t stencilMask = 0;
    uint64_t contents = 0; // as ColourView::contents
};

// The vertex as the rasterizer receives it (the layout of D3DTLVERTEX).
struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float tu, tv;
};

struct StageState {
    DWORD colourOp = D3DTOP_DISABLE;
    DWORD colourArg1 = D3DTA_TEXTURE;
    DWORD colourArg2 = D3DTA_CURRENT;
    DWORD alphaOp = D3DTOP_DISABLE;
    DWORD alphaArg1 = D3DTA_TEXTURE;
    DWORD alphaArg2 = D3DTA_CURRENT;
    DWORD addressU = D3DTADDRESS_WRAP;
    DWORD addressV = D3DTADDRESS_WRAP;
    DWORD magFilter = D3DTFG_POINT;
    DWORD minFilter = D3DTFN_POINT;
    const ColourView *texture = nullptr; // null: no texture on this stage
};

// The stages the rasterizer blends; further stages are accepted by the device
// but never reached by the programs we run (stage 2 onwards stays disabled).
constexpr int kRasterStages = 2;

struct RasterState {
    DWORD cullMode = D3DCULL_CCW;
    DWORD shadeMode = D3DSHADE_GOURAUD;
    bool zEnable = false;
    bool zWriteEnable = true;
    DWORD zFunc = D3DCMP_LESSEQUAL;
    bool alphaTestEnable = false;
    DWORD alphaRef = 0;
    DWORD alphaFunc = D3DCMP_ALWAYS;
    bool alphaBlendEnable = false;
    DWORD srcBlend = D3DBLEND_ONE;
    DWORD destBlend = D3DBLEND_ZERO;
    bool ditherEnable = false;
    bool specularEnable = false;
    uint32_t textureFactor = 0xFFFFFFFF;
    StageState stages[kRasterStages];
};

// Where one draw writes: the target, its depth buffer (bits may be null) and
// the clip rectangle (the viewport inside the target), half-open.
struct RasterTarget {
    ColourView colour;
    DepthView depth;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
};

// The longest run of pixels handled in one pass through the stages.
constexpr int kSpanMax = 64;

// A run of pixels of one row of one triangle, and everything the stages
// compute for it. Colours are in 0..255 per channel.
struct Span {
    int x = 0;
    int y = 0;
    int count = 0;
    alignas(32) float z[kSpanMax];
    alignas(32) float u[kSpanMax];
    alignas(32) float v[kSpanMax];
    // Diffuse, then the current colour after the texture stages.
    alignas(32) float r[kSpanMax], g[kSpanMax], b[kSpanMax], a[kSpanMax];
    alignas(32) float sr[kSpanMax], sg[kSpanMax], sb[kSpanMax];
    // Texel of the stage being combined.
    alignas(32) float tr[kSpanMax], tg[kSpanMax], tb[kSpanMax], ta[kSpanMax];
    alignas(32) uint32_t depth[kSpanMax]; // z in the depth buffer's precision
    alignas(32) uint8_t live[kSpanMax];   // 1 while the pixel may still be written
};

} // namespace platform::d3d::raster
