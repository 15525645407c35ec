/*
 * Blits the part of the draw framebuffer that a draw can touch into a texture the shader can
 * sample. One texture and its framebuffer are kept between draws and reallocated only when they
 * are too small or of another format. CopyDestination has to run before the draw that reads the
 * copy, and ReleaseDestinationCopy while the context is still current.
 */
#include "platform/d3d/gl/destination_copy.h"

#include "platform/d3d/gl/pixel_transfer.h"
#include <algorithm>

namespace platform::d3d::gl {
namespace {

// The sizes and format describe the storage last allocated; texture 0 means that nothing exists
// yet.
struct DestinationCopy {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
    GLenum internalFormat = 0;
};

// All targets share this one copy, so its GL names belong to the context that was current when
// they were made.
DestinationCopy &Copy() {
    static DestinationCopy copy;
    return copy;
}

// A texture of the target's GL format (so that the copy is a plain copy)
// with a framebuffer around it, as large as the largest part of a target
// copied so far: pixels keep their coordinates.
void Allocate(DestinationCopy &copy, int width, int height, const ColourTransfer &transfer) {
    // The GL names are made once; later calls only replace the texture's storage.
    if (copy.texture == 0) {
        glGenTextures(1, &copy.texture);
        glGenFramebuffers(1, &copy.framebuffer);
    }
    glBindTexture(GL_TEXTURE_2D, copy.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(transfer.internalFormat), width, height, 0,
                 transfer.format, transfer.type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy.texture,
                           0);
    copy.width = width;
    copy.height = height;
    copy.internalFormat = transfer.internalFormat;
}

} // namespace

void CopyDestination(const DrawTarget &target, GLuint unit) {
    DestinationCopy &copy = Copy();
    // Where the draw can reach: the scissor box, else the whole target.
    GLint box[4] = {0, 0, target.width, target.height};
    if (glIsEnabled(GL_SCISSOR_TEST))
        glGetIntegerv(GL_SCISSOR_BOX, box);
    // GL gives the scissor box as x, y, width and height: {10, 20, 100, 50} ends at right 110 and
    // bottom 70.
    const int right = box[0] + box[2], bottom = box[1] + box[3];
    // Saved before Allocate can run, since that also binds a draw framebuffer.
    GLint drawFramebuffer = 0, readFramebuffer = 0, activeUnit = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0 + unit);
    const ColourTransfer transfer = TargetTransfer(target.format);
    // Each dimension only grows: a 640x480 copy that must reach 800x300 becomes 800x480, so
    // alternating targets of one format do not reallocate every time.
    if (copy.width < right || copy.height < bottom ||
        copy.internalFormat != transfer.internalFormat)
        Allocate(copy, std::max(copy.width, right), std::max(copy.height, bottom), transfer);
    glBindTexture(GL_TEXTURE_2D, copy.texture);
    // A sampler object left on the unit would override the texture's own nearest filtering.
    glBindSampler(unit, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.framebuffer);
    // The scissor test also applies to blits, but the rectangle copied is the scissor box itself,
    // so nothing needed is cut off.
    glBlitFramebuffer(box[0], box[1], right, bottom, box[0], box[1], right, bottom,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The framebuffers and active unit are put back, while the copy stays bound to its unit for
    // the shader.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

void ReleaseDestinationCopy() {
    DestinationCopy &copy = Copy();
    if (copy.texture != 0) {
        glDeleteFramebuffers(1, &copy.framebuffer);
        glDeleteTextures(1, &copy.texture);
    }
    // Clearing the record makes the next CopyDestination allocate afresh, and a second release
    // does nothing.
    copy = DestinationCopy{};
}

} // namespace platform::d3d::gl
