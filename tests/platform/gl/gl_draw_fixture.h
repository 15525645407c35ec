// Draws the same triangles with the same state twice: through the
// fixed-function programs into a GL framebuffer, and through the software
// rasterizer into memory, so that tests compare the two pictures. The GL side
// is the smallest renderer the programs need: a framebuffer in the target's
// format with a depth buffer, the textures on their units and the vertices
// as they are.
#pragma once

#include "platform/d3d/gl/fixed_function.h"
#include "platform/d3d/gl/pixel_transfer.h"
#include "platform/raster/raster_fixture.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace gl_test {

using namespace platform::d3d::raster;
using raster_test::Image;

// A GL texture holding an image's texels as 8-bit RGBA, widened as the
// rasterizer widens them and with the alpha byte as stored (formats without
// alpha keep whatever is there: the programs must ignore it).
inline GLuint UploadTexture(const ColourView &image) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t *row = image.bits + y * image.pitch;
        for (int x = 0; x < image.width; ++x) {
            uint32_t argb = ReadPixel(image.format, row, x);
            if (image.format == PixelFormat::X8R8G8B8)
                argb = reinterpret_cast<const uint32_t *>(row)[x];
            rgba.insert(rgba.end(),
                        {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                         static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return texture;
}

// A framebuffer for a target in any of the rasterizer's formats (held as
// the GL renderer holds it) with a 24-bit depth buffer, filled from an image
// and read back into one as the renderer reads it back.
class GlTarget {
public:
    GlTarget(const Image &start, float depth) : format_(start.view.format) {
        width_ = start.view.width;
        height_ = start.view.height;
        const platform::d3d::gl::ColourTransfer transfer =
            platform::d3d::gl::TargetTransfer(format_);
        std::vector<uint8_t> rows;
        platform::d3d::gl::PackForUpload(start.view, transfer, &rows);
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(transfer.internalFormat), width_, height_,
                     0, transfer.format, transfer.type, rows.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    ~GlTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &depth_);
        glDeleteTextures(1, &colour_);
    }
    GlTarget(const GlTarget &) = delete;
    GlTarget &operator=(const GlTarget &) = delete;

    bool Complete() const { return complete_; }
    platform::d3d::gl::DrawTarget Target() const { return {width_, height_, format_, true}; }

    // The pixels in the target's format (rows top first: GL row 0).
    Image Read() const {
        Image image(width_, height_, format_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        platform::d3d::gl::StoreReadBack(rgba, image.view);
        return image;
    }

private:
    PixelFormat format_;
    int width_ = 0, height_ = 0;
    GLuint colour_ = 0, depth_ = 0, framebuffer_ = 0;
    bool complete_ = false;
};

// Draws triangles (three vertices each) into the bound framebuffer with the
// fixed-function state; false when ApplyFixedFunction refuses or GL reports
// an error. Stage i's
// texture is textures[i] (0 for none).
inline bool DrawWithGl(const RasterState &state, const platform::d3d::gl::DrawTarget &target,
                       const std::vector<Vertex> &vertices, const GLuint textures[2]) {
    for (int s = 0; s < 2; ++s) {
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(GL_TEXTURE_2D, state.stages[s].texture ? textures[s] : 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, target.width, target.height);
    while (glGetError() != GL_NO_ERROR) // earlier calls' errors are not the draw's
        continue;
    if (!platform::d3d::gl::ApplyFixedFunction(state, target))
        return false;
    GLuint array = 0, buffer = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    const auto attribute = [](GLuint index, GLint size, GLenum type, GLboolean normalised,
                              size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalised, sizeof(Vertex),
                              reinterpret_cast<const void *>(offset));
    };
    using namespace platform::d3d::gl;
    attribute(kPositionAttribute, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, x));
    attribute(kDiffuseAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, diffuse));
    attribute(kSpecularAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, specular));
    attribute(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, tu));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &array);
    return glGetError() == GL_NO_ERROR;
}

} // namespace gl_test
