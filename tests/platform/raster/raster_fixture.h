// Small render targets in plain memory and helpers to draw into them and
// read them back, for the conformance tables of the software rasterizer and
// of the GL renderer of the hardware devices: the helpers draw with the
// backend a test chose.
#pragma once

#include "platform/d3d/gl/renderer.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/d3d/raster/rasterizer.h"
#include "platform/host/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace raster_test {

using namespace platform::d3d::raster;
namespace gl = platform::d3d::gl;

enum class Backend { Software, Gl };

inline Backend &CurrentBackend() {
    static Backend backend = Backend::Software;
    return backend;
}

// Chooses the backend the helpers draw with; GL starts on the offscreen
// video. False when the host has no OpenGL.
inline bool UseBackend(Backend backend) {
    CurrentBackend() = backend;
    if (backend == Backend::Software)
        return true;
    platform::host::UseOffscreenVideo();
    return gl::ProbeRenderer().available;
}

inline std::string BackendName(Backend backend) {
    return backend == Backend::Software ? "Software" : "Gl";
}

// A test run on each backend.
class OnBackend : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(UseBackend(GetParam())) << "no OpenGL: " << gl::ProbeRenderer().failure;
    }
    void TearDown() override { UseBackend(Backend::Software); }
};

inline std::string BackendTestName(const ::testing::TestParamInfo<Backend> &info) {
    return BackendName(info.param);
}
#define INSTANTIATE_ON_BACKENDS(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(Backend::Software, Backend::Gl),   \
                             BackendTestName)

// How exactly a result is known. Exact arithmetic (coverage, selected or
// cleared colours, products by 0 or 255) is exact on every backend; rounded
// arithmetic (divisions by 255, interpolation, filtering) may land one step
// of the target's channels away where the backend computes in floats (GL).
enum class Arithmetic { Exact, Rounded };

// One step of each channel of a target format, in 8-bit units: red, green,
// blue.
inline void StepsOf(PixelFormat format, int steps[3]) {
    const bool sixBitGreen = format == PixelFormat::R5G6B5;
    const bool sixteen = BytesPerPixel(format) == 2;
    const bool fourBits = format == PixelFormat::A4R4G4B4;
    const int five = fourBits ? 17 : 9;
    steps[0] = sixteen ? five : 1;
    steps[1] = sixteen ? (sixBitGreen ? 5 : five) : 1;
    steps[2] = sixteen ? five : 1;
}

// Whether a colour read from a target of `format` is `expected` within
// `tolerance` per channel (on every backend), and, for rounded arithmetic on
// GL, within one step of the format.
inline ::testing::AssertionResult Matches(uint32_t actual, uint32_t expected, int tolerance = 0,
                                          Arithmetic arithmetic = Arithmetic::Rounded,
                                          PixelFormat format = PixelFormat::X8R8G8B8) {
    int steps[3];
    StepsOf(format, steps);
    const bool floats = arithmetic == Arithmetic::Rounded && CurrentBackend() == Backend::Gl;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 16 - 8 * channel;
        const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        const int allowed = floats ? std::max(tolerance, steps[channel]) : tolerance;
        if (std::abs(a - e) > allowed) {
            std::ostringstream text;
            text << std::hex << "0x" << actual << " is not 0x" << expected << std::dec
                 << " (within " << allowed << ")";
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}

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
    Image(const Image &) = default;
    Image &operator=(const Image &) = default;
    ~Image() { gl::ForgetMemory(memory.data()); }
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
    Depth(const Depth &) = default;
    Depth &operator=(const Depth &) = default;
    ~Depth() { gl::ForgetMemory(memory.data()); }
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

// Finishes the GL renderer's drawing and brings what it drew into the
// target's memory, as DirectDraw does before the processor reads it.
inline void FinishGlDrawing(const RasterTarget &target) {
    gl::FinishDrawing();
    gl::ReadBackMemory(target.colour.bits);
    gl::ReadBackMemory(target.depth.bits);
}

// One triangle drawn and finished on the chosen backend; `flat` gives the
// colours of flat shading.
inline void Draw(const RasterState &state, const RasterTarget &target, const Vertex &a,
                 const Vertex &b, const Vertex &c, const Vertex &flat) {
    if (CurrentBackend() == Backend::Software) {
        DrawTriangle(state, target, a, b, c, flat);
        return;
    }
    const TriangleVertices triangle{{a, b, c}, flat};
    gl::DrawTriangles(state, target, &triangle, 1);
    FinishGlDrawing(target);
}

inline void Triangle(const RasterState &state, const RasterTarget &target, const Vertex &a,
                     const Vertex &b, const Vertex &c) {
    Draw(state, target, a, b, c, a);
}

// A clear of the rectangle, finished, on the chosen backend.
inline void Clear(const RasterTarget &target, int left, int top, int right, int bottom,
                  const ClearRequest &request) {
    if (CurrentBackend() == Backend::Software) {
        QueueClear(target, left, top, right, bottom, request);
        FinishDrawing();
        return;
    }
    gl::QueueClear(target, left, top, right, bottom, request);
    FinishGlDrawing(target);
}
inline ClearRequest ColourClear(uint32_t argb) {
    ClearRequest request;
    request.colour = true;
    request.argb = argb;
    return request;
}
inline ClearRequest DepthClear(bool depth, float z, bool stencil = false, uint32_t value = 0) {
    ClearRequest request;
    request.depth = depth;
    request.z = z;
    request.stencil = stencil;
    request.stencilValue = value;
    return request;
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
