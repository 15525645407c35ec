// The rasterizer's drawing calls on the GPU: triangles go into one vertex
// buffer per draw and are drawn into the target's framebuffer with the
// program and GL state of the fixed-function pipeline; clears fill the
// mirrors; FinishDrawing reads back what the GPU drew.
#include "platform/d3d/gl/renderer.h"

#include "platform/d3d/gl/fixed_function.h"
#include "platform/d3d/gl/gl_log.h"
#include "platform/d3d/gl/mirrors.h"
#include "platform/d3d/gl/pixel_transfer.h"
#include "platform/d3d/raster/clip.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/host/gl_context.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <vector>

namespace platform::d3d::gl {
namespace {

struct RendererState {
    bool contextFailureLogged = false;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    std::vector<raster::Vertex> vertices;
    std::vector<raster::TriangleVertices> reserved;
};

RendererState &State() {
    static RendererState state;
    return state;
}

// Makes the context current; false (logged once) when there is none.
bool BeginGl() {
    RendererState &state = State();
    const char *failure = nullptr;
    if (!host::MakeGlContextCurrent(nullptr, &failure)) {
        if (!state.contextFailureLogged)
            LogGl("no OpenGL context, nothing is drawn: %s", failure ? failure : "");
        state.contextFailureLogged = true;
        return false;
    }
    return true;
}

// The vertex array that reads raster::Vertex records from the vertex buffer.
bool MakeVertexArray(RendererState &state) {
    if (state.vertexArray != 0)
        return true;
    glGenVertexArrays(1, &state.vertexArray);
    glGenBuffers(1, &state.vertexBuffer);
    glBindVertexArray(state.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
    constexpr GLsizei stride = sizeof(raster::Vertex);
    const auto at = [](size_t offset) { return reinterpret_cast<const void *>(offset); };
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(raster::Vertex, x)));
    glEnableVertexAttribArray(kDiffuseAttribute);
    glVertexAttribPointer(kDiffuseAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(raster::Vertex, diffuse)));
    glEnableVertexAttribArray(kSpecularAttribute);
    glVertexAttribPointer(kSpecularAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(raster::Vertex, specular)));
    glEnableVertexAttribArray(kTexCoordAttribute);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(raster::Vertex, tu)));
    return CheckGl("making the vertex array");
}

// The corners of the triangles that draw: those with valid corners, flat
// ones with their flat vertex's colours in every corner. A denormal rhw
// becomes the smallest normal one, whose reciprocal is still finite.
void FillVertices(const raster::RasterState &state, const raster::TriangleVertices *triangles,
                  size_t count, std::vector<raster::Vertex> *vertices) {
    vertices->clear();
    const bool flat = state.shadeMode == D3DSHADE_FLAT;
    for (size_t t = 0; t < count; ++t) {
        const raster::TriangleVertices &triangle = triangles[t];
        if (!raster::ValidVertex(triangle.corners[0]) ||
            !raster::ValidVertex(triangle.corners[1]) || !raster::ValidVertex(triangle.corners[2]))
            continue;
        for (raster::Vertex corner : triangle.corners) {
            if (flat) {
                corner.diffuse = triangle.flat.diffuse;
                corner.specular = triangle.flat.specular;
            }
            corner.rhw = std::max(corner.rhw, FLT_MIN);
            vertices->push_back(corner);
        }
    }
}

// The rectangle clipped to the target; false when nothing is left.
bool ClipRectangle(const raster::ColourView &colour, int *left, int *top, int *right, int *bottom) {
    *left = std::max(*left, 0);
    *top = std::max(*top, 0);
    *right = std::min(*right, colour.width);
    *bottom = std::min(*bottom, colour.height);
    return *left < *right && *top < *bottom;
}

// Binds the framebuffer for drawing over its whole size, limited to the
// rectangle (GL row 0 is the target's top row, so it needs no flip).
void BindForDrawing(GLuint framebuffer, int width, int height, int left, int top, int right,
                    int bottom) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, top, right - left, bottom - top);
}

} // namespace

raster::TriangleVertices *ReserveTriangles(size_t count) {
    std::vector<raster::TriangleVertices> &reserved = State().reserved;
    if (reserved.size() < count)
        reserved.resize(count);
    return reserved.data();
}

void DrawTriangles(const raster::RasterState &state, const raster::RasterTarget &target,
                   const raster::TriangleVertices *triangles, size_t count) {
    RendererState &renderer = State();
    int left = target.clipLeft, top = target.clipTop, right = target.clipRight,
        bottom = target.clipBottom;
    if (count == 0 || !ClipRectangle(target.colour, &left, &top, &right, &bottom))
        return;
    FillVertices(state, triangles, count, &renderer.vertices);
    if (renderer.vertices.empty() || !BeginGl() || !MakeVertexArray(renderer))
        return;

    GLuint textures[raster::kRasterStages] = {};
    for (int i = 0; i < raster::kRasterStages; ++i) {
        if (state.stages[i].texture)
            textures[i] = TextureMirror(*state.stages[i].texture);
    }
    const bool depthUsed = state.zEnable && target.depth.bits != nullptr;
    TargetUse use;
    use.colour = &target.colour;
    use.depth = depthUsed ? &target.depth : nullptr;
    const GLuint framebuffer = TargetFramebuffer(use);
    if (framebuffer == 0)
        return;
    BindForDrawing(framebuffer, target.colour.width, target.colour.height, left, top, right,
                   bottom);
    for (int i = 0; i < raster::kRasterStages; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    DrawTarget drawTarget;
    drawTarget.width = target.colour.width;
    drawTarget.height = target.colour.height;
    drawTarget.format = target.colour.format;
    drawTarget.hasDepth = depthUsed;
    if (!ApplyFixedFunction(state, drawTarget))
        return;
    // A format without alpha keeps the opaque alpha it was given, so that
    // blending reads its alpha as 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, HasAlpha(target.colour.format) ? GL_TRUE : GL_FALSE);

    glBindVertexArray(renderer.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(renderer.vertices.size() * sizeof(raster::Vertex)),
                 renderer.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(renderer.vertices.size()));
    if (!CheckGl("drawing triangles"))
        return;
    MarkDrawn(&target.colour, depthUsed && state.zWriteEnable ? &target.depth : nullptr);
}

void QueueClear(const raster::RasterTarget &target, int left, int top, int right, int bottom,
                const raster::ClearRequest &request) {
    if (!ClipRectangle(target.colour, &left, &top, &right, &bottom))
        return;
    const raster::DepthView &depth = target.depth;
    const bool clearsDepth = depth.bits != nullptr && request.depth;
    const bool clearsStencil = depth.bits != nullptr && request.stencil && depth.stencilMask != 0;
    if ((!request.colour && !clearsDepth && !clearsStencil) || !BeginGl())
        return;
    const bool whole =
        left == 0 && top == 0 && right == target.colour.width && bottom == target.colour.height;
    TargetUse use;
    use.colour = request.colour ? &target.colour : nullptr;
    use.depth = clearsDepth || clearsStencil ? &depth : nullptr;
    use.colourOverwritten = whole;
    use.depthOverwritten = whole && clearsDepth && (clearsStencil || depth.stencilMask == 0);
    const GLuint framebuffer = TargetFramebuffer(use);
    if (framebuffer == 0)
        return;
    BindForDrawing(framebuffer, target.colour.width, target.colour.height, left, top, right,
                   bottom);
    if (request.colour) {
        // The colour as the target stores it, widened back: GL's rounding
        // to the target's channels then lands on the same bits.
        const raster::PixelFormat format = target.colour.format;
        const uint32_t argb = request.argb;
        const uint32_t stored = raster::PackPixel(format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                                                  argb & 0xFF, argb >> 24);
        uint8_t pixel[4] = {};
        raster::StorePixel(format, pixel, 0, stored);
        const uint32_t widened = raster::ReadPixel(format, pixel, 0);
        const GLfloat colour[4] = {((widened >> 16) & 0xFF) / 255.0f,
                                   ((widened >> 8) & 0xFF) / 255.0f, (widened & 0xFF) / 255.0f,
                                   HasAlpha(format) ? (widened >> 24) / 255.0f : 1.0f};
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearBufferfv(GL_COLOR, 0, colour);
    }
    if (clearsDepth) {
        const GLfloat z = DepthClearValue(depth, request.z);
        glDepthMask(GL_TRUE);
        glClearBufferfv(GL_DEPTH, 0, &z);
    }
    if (clearsStencil && DepthTransferOf(depth).format == GL_DEPTH_STENCIL) {
        const GLint stencil = static_cast<GLint>(request.stencilValue & 0xFF);
        glStencilMask(0xFF);
        glClearBufferiv(GL_STENCIL, 0, &stencil);
    }
    if (!CheckGl("clearing"))
        return;
    MarkDrawn(use.colour, use.depth);
}

void FinishDrawing() {
    if (!host::GlContextExists() || !BeginGl())
        return;
    ReadBackDrawn();
}

void ForgetMemory(const uint8_t *bits) {
    if (bits == nullptr || !host::GlContextExists() || !BeginGl())
        return;
    ForgetMirrorsOf(bits);
}

void ReleaseAll() {
    RendererState &state = State();
    if (host::GlContextExists() && BeginGl()) {
        ReleaseMirrors();
        ReleaseFixedFunction();
        if (state.vertexArray != 0) {
            glDeleteVertexArrays(1, &state.vertexArray);
            glDeleteBuffers(1, &state.vertexBuffer);
        }
    }
    state.vertexArray = 0;
    state.vertexBuffer = 0;
}

} // namespace platform::d3d::gl
