// Small render targets in plain memory and helpers to draw into them and
// read them back, for the rasterizer's conformance tables.
#pragma once

#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/rasterizer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace raster_test {

using namespace platform::d3d::raster;

// A colour buffer of any format, with its memory.
struct Image {
    std::vector<uint8_t> memory;
    ColourView view;

    Image(int width, int height, PixelFormat format) {
        view.width = width;
        view.height = height;
        view.format = format;
        view.pitch = width * BytesPerPixel(format);
        memory.assign(static_cast<size_t>(view.pitch) * height, 0);
        view.bits = memory.data();
    }
    uint32_t At(int x, int y) const {
        return ReadPixel(view.format, view.bits + y * view.pitch, x) & 0xFFFFFF;
    }
    uint32_t Raw(int x, int y) const {
        const uint8_t *row = view.bits + y * view.pitch;
        if (BytesPerPixel(view.format) == 4)
            return reinterpret_cast<const uint32_t *>(row)[x];
        return reinterpret_cast<const uint16_t *>(row)[x];
    }
    void Set(int x, int y, uint32_t raw) {
        StorePixel(view.format, view.bits + y * view.pitch, x, raw);
    }
    void Fill(uint32_t argb) { ClearColour(view, 0, 0, view.width, view.height, argb); }
    // '#' where the pixel is not black, '.' where it is; rows joined by '\n'.
    std::string Picture() const {
        std::string text;
        for (int y = 0; y < view.height; ++y) {
            for (int x = 0; x < view.width; ++x)
                text += At(x, y) ? '#' : '.';
            text += '\n';
        }
        return text;
    }
};

struct Depth {
    std::vector<uint8_t> memory;
    DepthView view;
    Depth(int width, int height, int bytes, uint32_t zMask, uint32_t stencilMask = 0) {
        view.width = width;
        view.height = height;
        view.bytesPerPixel = bytes;
        view.pitch = width * bytes;
        view.zMask = zMask;
        view.stencilMask = stencilMask;
        memory.assign(static_cast<size_t>(view.pitch) * height, 0);
        view.bits = memory.data();
    }
    uint32_t Word(int x, int y) const {
        const uint8_t *row = view.bits + y * view.pitch;
        return view.bytesPerPixel == 2 ? reinterpret_cast<const uint16_t *>(row)[x]
                                       : reinterpret_cast<const uint32_t *>(row)[x];
    }
};

inline Vertex V(float x, float y, uint32_t diffuse = 0xFFFFFFFF, float u = 0, float v = 0,
                float z = 0.5f, float rhw = 1.0f, uint32_t specular = 0) {
    return Vertex{x, y, z, rhw, diffuse, specular, u, v};
}

// The state a device starts with, culling off, with the texture (or none)
// on stage 0.
inline RasterState DefaultState(const ColourView *texture = nullptr) {
    RasterState state;
    state.cullMode = D3DCULL_NONE;
    state.stages[0].colourOp = D3DTOP_MODULATE;
    state.stages[0].colourArg1 = D3DTA_TEXTURE;
    state.stages[0].colourArg2 = D3DTA_CURRENT;
    state.stages[0].alphaOp = D3DTOP_SELECTARG1;
    state.stages[0].alphaArg1 = D3DTA_TEXTURE;
    state.stages[0].alphaArg2 = D3DTA_CURRENT;
    state.stages[0].texture = texture;
    return state;
}

inline RasterTarget TargetOf(Image &image, Depth *depth = nullptr) {
    RasterTarget target;
    target.colour = image.view;
    if (depth)
        target.depth = depth->view;
    target.clipRight = image.view.width;
    target.clipBottom = image.view.height;
    return target;
}

inline void Triangle(const RasterState &state, const RasterTarget &target, const Vertex &a,
                     const Vertex &b, const Vertex &c) {
    DrawTriangle(state, target, a, b, c, a);
}

// Two triangles over the rectangle, texture coordinates 0..1 across it.
inline void Quad(const RasterState &state, const RasterTarget &target, float left, float top,
                 float right, float bottom, uint32_t diffuse = 0xFFFFFFFF, float z = 0.5f,
                 uint32_t specular = 0) {
    const Vertex a = V(left, top, diffuse, 0, 0, z, 1, specular);
    const Vertex b = V(right, top, diffuse, 1, 0, z, 1, specular);
    const Vertex c = V(right, bottom, diffuse, 1, 1, z, 1, specular);
    const Vertex d = V(left, bottom, diffuse, 0, 1, z, 1, specular);
    Triangle(state, target, a, b, c);
    Triangle(state, target, a, c, d);
}

} // namespace raster_test
