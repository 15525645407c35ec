// The rasterizer's drawing calls on the GPU: the triangles of consecutive
// draws with the same state and target are queued in one vertex buffer and
// drawn at once into the target's framebuffer, with the program and GL state
// of the fixed-function pipeline; clears fill the mirrors; what the GPU drew
// is read back only into memory the processor is about to touch.
#include "platform/d3d/gl/renderer.h"

#include "platform/d3d/gl/fixed_function.h"
#include "platform/d3d/gl/gl_log.h"
#include "platform/d3d/gl/mirrors.h"
#include "platform/d3d/gl/pixel_transfer.h"
#include "platform/d3d/raster/clip.h"
#include "platform/d3d/raster/pixel_formats.h"
#include "platform/host/gl_context.h"
#include "platform/host/host.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace platform::d3d::gl {
namespace {

// Whether two views show the same memory at the same version.
template <typename View> bool SameContents(const View &a, const View &b) {
    return SameShape(a, b) && a.contents == b.contents;
}

// Triangles of consecutive draws with the same state into the same target,
// waiting to be drawn at once. The state's texture views are copies of their
// own, the caller's may not outlive the call.
struct PendingDraw {
    bool active = false;
    raster::RasterState state;
    raster::ColourView textures[raster::kRasterStages];
    raster::RasterTarget target;
    std::vector<raster::Vertex> vertices;

    void Begin(const raster::RasterState &drawState, const raster::RasterTarget &drawTarget) {
        active = true;
        state = drawState;
        for (int i = 0; i < raster::kRasterStages; ++i) {
            if (drawState.stages[i].texture) {
                textures[i] = *drawState.stages[i].texture;
                state.stages[i].texture = &textures[i];
            }
        }
        target = drawTarget;
        vertices.clear();
    }

    // Whether a draw can join: its state compares bytewise equal but for
    // the texture pointers, whose views must be the same memory at the same
    // version (a difference in padding only costs a separate draw). Blending
    // into a 16-bit target reads a copy of the target taken before the GL
    // draw, so such draws stay apart: each blends over the one before; so
    // does a draw that samples its own target: it sees the draws before it.
    bool Continues(const raster::RasterState &drawState,
                   const raster::RasterTarget &drawTarget) const {
        const bool blendsOverCopy =
            drawState.alphaBlendEnable && raster::BytesPerPixel(drawTarget.colour.format) == 2;
        if (!active || blendsOverCopy || !SameContents(target.colour, drawTarget.colour) ||
            !SameContents(target.depth, drawTarget.depth) ||
            target.clipLeft != drawTarget.clipLeft || target.clipTop != drawTarget.clipTop ||
            target.clipRight != drawTarget.clipRight || target.clipBottom != drawTarget.clipBottom)
            return false;
        raster::RasterState mine = state, theirs = drawState;
        for (int i = 0; i < raster::kRasterStages; ++i) {
            const raster::ColourView *texture = drawState.stages[i].texture;
            if ((texture == nullptr) != (state.stages[i].texture == nullptr) ||
                (texture && !SameContents(*texture, textures[i])) ||
                (texture && texture->bits == drawTarget.colour.bits))
                return false;
            mine.stages[i].texture = theirs.stages[i].texture = nullptr;
        }
        return std::memcmp(&mine, &theirs, sizeof(mine)) == 0;
    }
};

struct RendererState {
    bool contextFailureLogged = false;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    PendingDraw pending;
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
    const struct {
        GLuint location;
        GLint size;
        GLenum type;
        GLboolean normalised;
        size_t offset;
    } attributes[] = {
        {kPositionAttribute, 4, GL_FLOAT, GL_FALSE, offsetof(raster::Vertex, x)},
        {kDiffuseAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(raster::Vertex, diffuse)},
        {kSpecularAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(raster::Vertex, specular)},
        {kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, offsetof(raster::Vertex, tu)},
    };
    for (const auto &attribute : attributes) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.size, attribute.type,
                              attribute.normalised, sizeof(raster::Vertex),
                              reinterpret_cast<const void *>(attribute.offset));
    }
    return CheckGl("making the vertex array");
}

// GL clips triangles at the edges of the viewport, and a clipped edge moves
// by a rounding error: pixels on it would change sides. So triangles are
// drawn into a viewport reaching as far around the target as the
// rasterizer's guard band (where GL allows), their positions moved into it;
// GL clips only what the rasterizer would clip too. A power-of-two size
// keeps the mapping from positions to pixels exact.
struct DrawSpace {
    int margin = 0; // positions move right and down by this much
    int size = 0;   // the viewport's width and height, from -margin
};

// The viewport's size and how far before the framebuffer's origin it may
// start.
struct ViewportLimits {
    int size = 0;
    int reach = 0;
};
ViewportLimits Limits() {
    static const ViewportLimits limits = [] {
        GLint largest[2] = {}, bounds[2] = {-32768, 32767};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
        // OpenGL ES does not say how far a viewport may reach outside the
        // framebuffer; desktop GL does.
        if (epoxy_is_desktop_gl())
            glGetIntegerv(GL_VIEWPORT_BOUNDS_RANGE, bounds);
        int size = 2 * static_cast<int>(raster::kGuardBand);
        while (size > 1 && size > std::min(largest[0], largest[1]))
            size /= 2;
        return ViewportLimits{size, -bounds[0]};
    }();
    return limits;
}

DrawSpace SpaceFor(const raster::ColourView &target) {
    const ViewportLimits limits = Limits();
    const int extent = std::max(target.width, target.height);
    const int margin =
        std::min({static_cast<int>(raster::kGuardBand), limits.reach, limits.size - extent});
    return DrawSpace{std::max(margin, 0), limits.size};
}

// A position on the rasterizer's grid of 1/256 pixel, rounded half away
// from zero as it rounds: GL then sets up the same edges and interpolates
// colours, texture coordinates and depth through the same corners.
float SnapToSubPixel(float position) {
    return static_cast<float>(std::round(static_cast<double>(position) * 256.0) / 256.0);
}

// Appends the corners of the triangles that draw, moved into the draw space: those
// with valid corners, flat ones with their flat vertex's colours in every
// corner. A denormal rhw becomes the smallest normal one, whose reciprocal
// is still finite.
void AppendVertices(const raster::RasterState &state, const raster::TriangleVertices *triangles,
                    size_t count, const DrawSpace &space, std::vector<raster::Vertex> *vertices) {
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
            corner.x = SnapToSubPixel(corner.x) + static_cast<float>(space.margin);
            corner.y = SnapToSubPixel(corner.y) + static_cast<float>(space.margin);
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

// Draws the pending triangles, if any, and empties the queue.
void Submit(RendererState &renderer) {
    PendingDraw &pending = renderer.pending;
    const bool any = pending.active && !pending.vertices.empty();
    pending.active = false;
    if (!any || !MakeVertexArray(renderer))
        return;
    raster::RasterState &state = pending.state;
    const raster::RasterTarget &target = pending.target;
    int left = target.clipLeft, top = target.clipTop, right = target.clipRight,
        bottom = target.clipBottom;
    if (!ClipRectangle(target.colour, &left, &top, &right, &bottom))
        return;
    // A texture GL cannot take (logged) draws as no texture.
    GLuint textures[raster::kRasterStages] = {};
    for (int i = 0; i < raster::kRasterStages; ++i) {
        if (state.stages[i].texture)
            textures[i] = TextureMirror(*state.stages[i].texture);
        if (textures[i] == 0)
            state.stages[i].texture = nullptr;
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
    // The program maps positions into the draw space's size; the viewport
    // starts it the margin before the target's origin.
    const DrawSpace space = SpaceFor(target.colour);
    DrawTarget drawTarget;
    drawTarget.width = space.size;
    drawTarget.height = space.size;
    drawTarget.format = target.colour.format;
    drawTarget.hasDepth = depthUsed;
    if (!ApplyFixedFunction(state, drawTarget))
        return;
    glViewport(-space.margin, -space.margin, space.size, space.size);
    // A format without alpha keeps the opaque alpha it was given, so that
    // blending reads its alpha as 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, HasAlpha(target.colour.format) ? GL_TRUE : GL_FALSE);

    glBindVertexArray(renderer.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(pending.vertices.size() * sizeof(raster::Vertex)),
                 pending.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pending.vertices.size()));
    if (!CheckGl("drawing triangles"))
        return;
    MarkDrawn(&target.colour, depthUsed && state.zWriteEnable ? &target.depth : nullptr);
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
    if (count == 0 || !BeginGl())
        return;
    PendingDraw &pending = renderer.pending;
    if (!pending.Continues(state, target)) {
        Submit(renderer);
        pending.Begin(state, target);
    }
    AppendVertices(pending.state, triangles, count, SpaceFor(target.colour), &pending.vertices);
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
    Submit(State());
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
    // DirectDraw finishes before every lock and blit, mostly with nothing
    // queued for the GPU: the context is made current only when there is.
    RendererState &state = State();
    if (state.pending.active && BeginGl())
        Submit(state);
    UntrackedOutOfStep();
}

namespace {

// Whether the GPU holds the memory's present picture, or may once what is
// queued is drawn: without either, copying or showing it from the GPU needs
// no GL call to be refused.
bool MayHoldPicture(const raster::ColourView &view) {
    return host::GlContextExists() && (State().pending.active || PictureOf(view) != 0);
}

} // namespace

bool HoldsNewerThanMemory(const uint8_t *bits) {
    return bits != nullptr && host::GlContextExists() &&
           (State().pending.active || DrawnInto(bits));
}

void ReadBackMemory(const uint8_t *bits) {
    // Most memory the processor touches the GPU never drew: no GL call then.
    if (!HoldsNewerThanMemory(bits) || !BeginGl())
        return;
    Submit(State());
    ReadBackDrawn(bits);
}

void WriteIntoPicture(const uint8_t *bits, uint64_t newContents, int left, int top, int right,
                      int bottom) {
    if (!HoldsNewerThanMemory(bits) || !BeginGl())
        return;
    Submit(State());
    TakeWrittenRectangle(bits, newContents, left, top, right, bottom);
}

void ReadBackEverything() {
    if (!host::GlContextExists() || !BeginGl())
        return;
    Submit(State());
    ReadBackDrawn(nullptr);
}

bool CopyPicture(const raster::ColourView &source, int sourceLeft, int sourceTop,
                 const raster::ColourView &destination, uint64_t newContents, int left, int top,
                 int right, int bottom) {
    if (source.format != destination.format || source.bits == destination.bits ||
        !MayHoldPicture(source) || !BeginGl())
        return false;
    Submit(State());
    if (PictureOf(source) == 0)
        return false;
    TargetUse from;
    from.colour = &source;
    const GLuint read = TargetFramebuffer(from);
    TargetUse to;
    to.colour = &destination;
    to.colourOverwritten =
        left == 0 && top == 0 && right == destination.width && bottom == destination.height;
    const GLuint draw = read != 0 ? TargetFramebuffer(to) : 0;
    if (draw == 0 || !CopyColour(read, draw, sourceLeft, sourceTop, left, top, right, bottom,
                                 "copying a picture"))
        return false;
    MarkCopiedInto(destination, newContents);
    return true;
}

bool PresentPicture(HWND window, const raster::ColourView &view, int left, int top) {
    if (!MayHoldPicture(view) || !host::WindowShowsGlPictures(window) || !BeginGl())
        return false;
    Submit(State());
    const GLuint texture = PictureOf(view);
    return texture != 0 &&
           host::PresentWindowFromTexture(window, texture, view.width, view.height, left, top);
}

bool HoldsPicture(const raster::ColourView &view) {
    return PictureOf(view) != 0;
}

void ForgetMemory(const uint8_t *bits) {
    if (bits == nullptr || !host::GlContextExists() || !BeginGl())
        return;
    Submit(State());
    ForgetMirrorsOf(bits);
}

void ReleaseAll() {
    RendererState &state = State();
    const bool context = host::GlContextExists() && BeginGl();
    if (context) {
        // What was drawn reaches its memory before the mirrors go.
        ReadBackEverything();
        ReleaseFixedFunction();
        if (state.vertexArray != 0) {
            glDeleteVertexArrays(1, &state.vertexArray);
            glDeleteBuffers(1, &state.vertexBuffer);
        }
    }
    // Without a context its objects are gone already: only their names go.
    ReleaseMirrors(context);
    state.vertexArray = 0;
    state.vertexBuffer = 0;
    state.pending.active = false;
}

} // namespace platform::d3d::gl
