/*
 * Keeps GL textures in step with the pixel and depth memory that views point at, copying only when
 * one side lacks what the other holds. TextureMirror and TargetFramebuffer find or create a view's
 * mirror and upload memory that is newer. After a draw or a GPU copy, MarkDrawn or MarkCopiedInto
 * puts the mirror ahead, and ReadBackDrawn later brings its picture into the memory. One static
 * table holds the mirrors, the framebuffers and a scratch buffer. A mirror's two flags and its
 * version decide which way the next transfer goes.
 */
#include "platform/d3d/gl/mirrors.h"

#include "platform/d3d/gl/gl_log.h"
#include "platform/d3d/gl/pixel_transfer.h"
#include "platform/d3d/gl/renderer.h"
#include "platform/d3d/raster/pixel_formats.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace platform::d3d::gl {
namespace {

// The same memory can have a mirror in more than one role, each with its own texture, as when a
// picture is drawn as a target and then sampled as a texture.
enum class Role { Texture, Target, Depth };

// With both flags false the memory must be uploaded before use. With gpuNewer set the texture
// holds the only copy of what was drawn, so an unchanged version must not cause an upload.
struct Mirror {
    Role role = Role::Texture;
    raster::ColourView colour; // the memory, for Texture and Target
    raster::DepthView depth;   // the memory, for Depth
    GLuint texture = 0;
    bool inStep = false;   // uploaded or read back, and untouched since
    uint64_t contents = 0; // the memory's version when last in step
    // Set through NewPicture only, which reaches target and depth mirrors; a Texture mirror never
    // has it set.
    bool gpuNewer = false; // drawn into since the last read-back
    uint64_t picture = 0;  // a target's: new at every change the GPU made to it
    // Picture numbers start at 1, so 0 means that nothing was copied yet.
    uint64_t copied = 0;   // a texture's: the target picture last copied into it
};

// The pair of textures is the key of the cache. The attachment point needs no place in it, because
// a depth texture's format, and with it the attachment, follows from its mirror's shape.
struct Framebuffer {
    GLuint colour = 0, depth = 0; // mirror textures (0: none attached)
    GLuint framebuffer = 0;
};

struct MirrorTable {
    std::vector<std::unique_ptr<Mirror>> mirrors;
    std::vector<Framebuffer> framebuffers;
    GLuint readFramebuffer = 0;
    // Shared by uploads and read-backs, so its content is good only until the next transfer.
    std::vector<uint8_t> scratch;
    bool depthReadBackLogged = false;
    uint64_t pictures = 0;  // the last picture number given
    uint64_t readBacks = 0; // since the program started
};

MirrorTable &Table() {
    static MirrorTable table;
    return table;
}

const uint8_t *MemoryOf(const Mirror &mirror) {
    return mirror.role == Role::Depth ? mirror.depth.bits : mirror.colour.bits;
}

uint64_t ContentsOf(const Mirror &mirror) {
    return mirror.role == Role::Depth ? mirror.depth.contents : mirror.colour.contents;
}

// Whether the memory holds what the mirror lacks: it was never uploaded,
// or it was written since (tracked memory says so by its version; untracked
// memory is taken as written after every read-back).
bool MemoryNewer(const Mirror &mirror) {
    const uint64_t contents = ContentsOf(mirror);
    // Tracked memory at version 7 with a mirror last in step at 5 needs an upload, even if the GPU
    // drew into the mirror meanwhile.
    if (contents != 0 && contents != mirror.contents)
        return true;
    // Here the version tells nothing new. A mirror the GPU drew into is held back, since uploading
    // the older memory would wipe out the drawing.
    return !mirror.inStep && !mirror.gpuNewer;
}

// Leaves the new texture bound to GL_TEXTURE_2D on the active unit, and the storage holds
// undefined texels until an upload, a draw or a copy fills it.
GLuint NewTexture(GLsizei width, GLsizei height, GLenum internalFormat, GLenum format,
                  GLenum type) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is ever given storage; ending the range there and filtering without mipmaps
    // keeps the texture complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                 type, nullptr);
    if (!CheckGl("creating a mirror texture")) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

ColourTransfer ColourTransferOf(const Mirror &mirror) {
    return mirror.role == Role::Texture ? TextureTransfer() : TargetTransfer(mirror.colour.format);
}

// Uploads the rectangle [left, right) x [top, bottom) of the memory into
// the mirror's texture, which exists.
void UploadRectangle(Mirror &mirror, int left, int top, int right, int bottom) {
    MirrorTable &table = Table();
    glBindTexture(GL_TEXTURE_2D, mirror.texture);
    // GL's default alignment of 4 would expect padding after rows whose length is no multiple of
    // 4: three 2-byte pixels make 6 bytes, and GL would step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum format = 0, type = 0;
    if (mirror.role == Role::Depth) {
        raster::DepthView part = mirror.depth;
        // The cast widens the row offset before the multiplication. With a pitch of 256 and 2
        // bytes per pixel, top 2 and left 3 start at byte 2 * 256 + 3 * 2 = 518. The part keeps
        // the full pitch, so its rows still step through the whole memory.
        part.bits += static_cast<ptrdiff_t>(top) * part.pitch + left * part.bytesPerPixel;
        part.width = right - left;
        part.height = bottom - top;
        const DepthTransfer transfer = DepthTransferOf(mirror.depth);
        PackDepthForUpload(part, transfer, &table.scratch);
        format = transfer.format;
        type = transfer.type;
    } else {
        raster::ColourView part = mirror.colour;
        part.bits +=
            static_cast<ptrdiff_t>(top) * part.pitch + left * raster::BytesPerPixel(part.format);
        part.width = right - left;
        part.height = bottom - top;
        const ColourTransfer transfer = ColourTransferOf(mirror);
        PackForUpload(part, transfer, &table.scratch);
        format = transfer.format;
        type = transfer.type;
    }
    // The rectangle lands at the same left and top in the texture, so row 0 of the memory is row 0
    // of the mirror.
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, format, type,
                    table.scratch.data());
    CheckGl("uploading memory to its mirror");
}

// Brings the mirror in step with its memory (unless the caller overwrites
// all of it), creating its texture first if need be. False when GL failed.
bool Update(Mirror &mirror, bool overwritten) {
    const bool depth = mirror.role == Role::Depth;
    const DepthTransfer depthTransfer = depth ? DepthTransferOf(mirror.depth) : DepthTransfer{};
    const ColourTransfer colourTransfer = depth ? ColourTransfer{} : ColourTransferOf(mirror);
    if (mirror.texture == 0) {
        mirror.texture = depth ? NewTexture(mirror.depth.width, mirror.depth.height,
                                            depthTransfer.internalFormat, depthTransfer.format,
                                            depthTransfer.type)
                               : NewTexture(mirror.colour.width, mirror.colour.height,
                                            colourTransfer.internalFormat, colourTransfer.format,
                                            colourTransfer.type);
        if (mirror.texture == 0)
            return false;
    }
    // When the caller overwrites everything, the old memory is not worth a transfer. The mirror
    // still counts as in step below, so a caller whose overwriting fails has to clear inStep
    // again, as CopyDrawnPicture does.
    if (!overwritten && MemoryNewer(mirror)) {
        UploadRectangle(mirror, 0, 0, depth ? mirror.depth.width : mirror.colour.width,
                        depth ? mirror.depth.height : mirror.colour.height);
        mirror.gpuNewer = false;
    }
    mirror.inStep = true;
    // Recording the version here is what keeps MemoryNewer from asking for the same upload at the
    // next use.
    mirror.contents = ContentsOf(mirror);
    return true;
}

// Finds the mirror by role and shape, or adds one without a texture, which Update creates later.
// The mirrors are held by pointer, so the returned reference survives growth of the table and ends
// only when the mirror is forgotten or released.
Mirror &FindColour(Role role, const raster::ColourView &view) {
    MirrorTable &table = Table();
    for (auto &mirror : table.mirrors) {
        if (mirror->role == role && SameShape(mirror->colour, view)) {
            // Only the version in the stored view moves on. The mirror's own `contents` stays at
            // the last version in step, and the difference between the two is what MemoryNewer
            // looks for.
            mirror->colour.contents = view.contents;
            return *mirror;
        }
    }
    auto mirror = std::make_unique<Mirror>();
    mirror->role = role;
    mirror->colour = view;
    table.mirrors.push_back(std::move(mirror));
    return *table.mirrors.back();
}

Mirror &FindDepth(const raster::DepthView &view) {
    MirrorTable &table = Table();
    for (auto &mirror : table.mirrors) {
        if (mirror->role == Role::Depth && SameShape(mirror->depth, view)) {
            mirror->depth.contents = view.contents;
            return *mirror;
        }
    }
    auto mirror = std::make_unique<Mirror>();
    mirror->role = Role::Depth;
    mirror->depth = view;
    table.mirrors.push_back(std::move(mirror));
    return *table.mirrors.back();
}

// Makes a framebuffer once per pair and returns the cached one afterwards. A new one is left bound
// while a cached one is not, so callers bind the result themselves. Pass 0 for a missing colour or
// depth; with neither, the framebuffer is incomplete and the result is 0.
GLuint FramebufferOf(GLuint colour, GLuint depth, GLenum depthAttachment) {
    MirrorTable &table = Table();
    for (const Framebuffer &f : table.framebuffers) {
        if (f.colour == colour && f.depth == depth)
            return f.framebuffer;
    }
    Framebuffer f{colour, depth, 0};
    glGenFramebuffers(1, &f.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
    if (colour != 0)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (depth != 0)
        glFramebufferTexture2D(GL_FRAMEBUFFER, depthAttachment, GL_TEXTURE_2D, depth, 0);
    // Without colour both buffers must be GL_NONE, because desktop GL can call a framebuffer
    // incomplete when its draw or read buffer names an empty attachment.
    const GLenum drawBuffer = colour != 0 ? GL_COLOR_ATTACHMENT0 : GL_NONE;
    glDrawBuffers(1, &drawBuffer);
    glReadBuffer(drawBuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE || !CheckGl("making a framebuffer")) {
        LogGl("a framebuffer of the mirrors is incomplete (status 0x%04X)", status);
        // A failed framebuffer is not cached, so the next call for the pair tries again.
        glDeleteFramebuffers(1, &f.framebuffer);
        return 0;
    }
    table.framebuffers.push_back(f);
    return f.framebuffer;
}

// Reads the bound read framebuffer's colour into the view's memory: on
// desktop GL in the memory's own layout, straight into it; otherwise as
// 8-bit RGBA, converted.
void ReadColour(const raster::ColourView &view) {
    const int bytes = raster::BytesPerPixel(view.format);
    const NativeRead native = NativeReadOf(view.format);
    // GL_PACK_ROW_LENGTH counts pixels, not bytes, so the pitch must divide evenly: 2560 bytes at
    // 4 per pixel is a row of 640, while 2562 has no such length and takes the RGBA path.
    if (epoxy_is_desktop_gl() && native.format != 0 && view.pitch % bytes == 0) {
        glPixelStorei(GL_PACK_ROW_LENGTH, view.pitch / bytes);
        glReadPixels(0, 0, view.width, view.height, native.format, native.type, view.bits);
        // The row length is context state; left set, it would spread the rows of later reads into
        // the tightly sized scratch buffer.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        if (CheckGl("reading colour back from the GPU") && native.unusedBits != 0)
            ClearUnusedBits(view, native.unusedBits);
        return;
    }
    std::vector<uint8_t> &rgba = Table().scratch;
    // Widening the first factor makes the whole product size_t: 640 x 480 pixels need 1,228,800
    // bytes.
    rgba.resize(static_cast<size_t>(view.width) * view.height * 4);
    glReadPixels(0, 0, view.width, view.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (CheckGl("reading colour back from the GPU"))
        StoreReadBack(rgba, view);
}

// Copies the mirror's texture into its memory through one framebuffer shared by all read-backs. It
// leaves the mirror's flags alone; ReadBackDrawn changes them afterwards.
void ReadBack(Mirror &mirror) {
    MirrorTable &table = Table();
    if (table.readFramebuffer == 0)
        glGenFramebuffers(1, &table.readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, table.readFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (mirror.role == Role::Depth && !epoxy_is_desktop_gl()) {
        // OpenGL ES reads no depth: the memory keeps what it had.
        if (!table.depthReadBackLogged)
            LogGl("OpenGL ES cannot read depth back: depth buffers keep what the processor wrote");
        table.depthReadBackLogged = true;
    } else if (mirror.role == Role::Depth) {
        const DepthTransfer transfer = DepthTransferOf(mirror.depth);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, transfer.attachment, GL_TEXTURE_2D,
                               mirror.texture, 0);
        glReadBuffer(GL_NONE);
        table.scratch.resize(static_cast<size_t>(mirror.depth.width) * mirror.depth.height *
                             transfer.bytesPerPixel);
        glReadPixels(0, 0, mirror.depth.width, mirror.depth.height, transfer.format, transfer.type,
                     table.scratch.data());
        // Detaching leaves the shared framebuffer empty, so the next read never meets an
        // attachment of another mirror, possibly of another size or at another attachment point.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, transfer.attachment, GL_TEXTURE_2D, 0, 0);
        if (CheckGl("reading depth back from the GPU"))
            StoreDepthReadBack(table.scratch, mirror.depth, transfer);
    } else {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               mirror.texture, 0);
        // The read buffer belongs to the framebuffer object, so a depth read before this one has
        // left it at GL_NONE.
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        ReadColour(mirror.colour);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// Must run before the texture's name is given up. GL may hand the same name to a new texture, and
// a stale entry would then match it in FramebufferOf.
void DeleteFramebuffersOf(GLuint texture) {
    auto &framebuffers = Table().framebuffers;
    for (auto it = framebuffers.begin(); it != framebuffers.end();) {
        if (it->colour == texture || it->depth == texture) {
            glDeleteFramebuffers(1, &it->framebuffer);
            it = framebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

// The texture name is not reset to 0 here, so the mirror must be dropped afterwards, as both
// callers do.
void Delete(Mirror &mirror) {
    if (mirror.texture == 0)
        return;
    DeleteFramebuffersOf(mirror.texture);
    glDeleteTextures(1, &mirror.texture);
}

// After a read-back or a copy on the GPU, the memory's mirrors in other roles
// (a texture drawn into as a target) lack the new picture: they take the
// memory again.
void OutOfStepBeside(const Mirror &read) {
    for (auto &mirror : Table().mirrors) {
        // Only the start address is compared, so mirrors of the same memory in another size or
        // format are marked too.
        if (mirror.get() != &read && MemoryOf(*mirror) == MemoryOf(read))
            mirror->inStep = false;
    }
}

// The GPU changed the mirror: it is newer than its memory, with a new picture.
void NewPicture(Mirror &mirror) {
    mirror.gpuNewer = true;
    mirror.picture = ++Table().pictures;
}

// Copies on the GPU what was drawn into the texture's memory as a target
// into the texture's mirror, where the two hold the same texels (8-bit
// channels: a 32-bit target). False when nothing of the memory was drawn
// there, or the copy cannot be made (then the memory takes the way).
bool CopyDrawnPicture(Mirror &texture) {
    // Follows the target's picture number. If picture 12 was copied and nothing drawn since, the
    // texture is used as it is; another draw makes 13, and the copy runs again.
    const Mirror *drawn = nullptr;
    for (const auto &mirror : Table().mirrors) {
        if (mirror->role == Role::Target && mirror->gpuNewer && mirror->texture != 0 &&
            SameShape(mirror->colour, texture.colour))
            drawn = mirror.get();
    }
    if (drawn == nullptr ||
        TargetTransfer(drawn->colour.format).internalFormat != TextureTransfer().internalFormat)
        return false;
    if (texture.inStep && texture.copied == drawn->picture)
        return true;
    // Creates the texture if need be but uploads nothing, since the blit covers all of it. Update
    // has marked it in step by then, so each failure below takes that back and the caller's
    // fallback uploads the memory.
    if (!Update(texture, true))
        return false;
    const GLuint read = FramebufferOf(drawn->texture, 0, GL_DEPTH_ATTACHMENT);
    const GLuint draw = read != 0 ? FramebufferOf(texture.texture, 0, GL_DEPTH_ATTACHMENT) : 0;
    if (draw == 0) {
        texture.inStep = false;
        return false;
    }
    if (!CopyColour(read, draw, 0, 0, 0, 0, texture.colour.width, texture.colour.height,
                    "copying a drawn picture into a texture")) {
        texture.inStep = false;
        return false;
    }
    texture.copied = drawn->picture;
    return true;
}

} // namespace

// Leaves `draw` bound, the scissor test off and the colour mask fully open; code that draws next
// has to set its own state.
bool CopyColour(GLuint read, GLuint draw, int sourceLeft, int sourceTop, int left, int top,
                int right, int bottom, const char *what) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The source size is taken from the destination, so nothing is scaled: source left 10 with a
    // destination from 100 to 164 reads columns 10 up to 74.
    glBlitFramebuffer(sourceLeft, sourceTop, sourceLeft + (right - left),
                      sourceTop + (bottom - top), left, top, right, bottom, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return CheckGl(what);
}

namespace {

// Memory GL can take: some, of a size GL's textures have.
bool Drawable(const uint8_t *bits, int width, int height) {
    if (bits != nullptr && width > 0 && height > 0)
        return true;
    LogGl("memory of %dx%d at %p has no GL mirror", width, height, static_cast<const void *>(bits));
    return false;
}

} // namespace

bool SameShape(const raster::ColourView &a, const raster::ColourView &b) {
    return a.bits == b.bits && a.pitch == b.pitch && a.width == b.width && a.height == b.height &&
           a.format == b.format;
}
bool SameShape(const raster::DepthView &a, const raster::DepthView &b) {
    return a.bits == b.bits && a.pitch == b.pitch && a.width == b.width && a.height == b.height &&
           a.bytesPerPixel == b.bytesPerPixel && a.zMask == b.zMask &&
           a.stencilMask == b.stencilMask;
}

GLuint TextureMirror(const raster::ColourView &view) {
    if (!Drawable(view.bits, view.width, view.height))
        return 0;
    // What the GPU drew into the memory as a target reaches the texture on
    // the GPU, or else through the memory.
    Mirror &mirror = FindColour(Role::Texture, view);
    if (CopyDrawnPicture(mirror))
        return mirror.texture;
    // ReadBackDrawn also marks this texture mirror out of step, so the Update below uploads the
    // picture that has just reached the memory.
    if (DrawnInto(view.bits))
        ReadBackDrawn(view.bits);
    return Update(mirror, false) ? mirror.texture : 0;
}

// Brings each used memory's mirror up to date before looking up the framebuffer, because the cache
// key is made of their texture names. Any failure returns 0 before a framebuffer is made.
GLuint TargetFramebuffer(const TargetUse &use) {
    GLuint colour = 0, depth = 0;
    GLenum depthAttachment = GL_DEPTH_ATTACHMENT;
    if (use.colour) {
        if (!Drawable(use.colour->bits, use.colour->width, use.colour->height))
            return 0;
        Mirror &mirror = FindColour(Role::Target, *use.colour);
        if (TargetTransfer(use.colour->format).internalFormat == 0) {
            LogGl("a target of pixel format %d cannot be drawn into",
                  static_cast<int>(use.colour->format));
            return 0;
        }
        if (!Update(mirror, use.colourOverwritten))
            return 0;
        colour = mirror.texture;
    }
    if (use.depth) {
        const DepthTransfer transfer = DepthTransferOf(*use.depth);
        // Checked before FindDepth, so a format GL cannot hold leaves no mirror in the table.
        if (!transfer.valid) {
            LogGl("a depth buffer with z mask 0x%08X and stencil mask 0x%08X has no GL form",
                  use.depth->zMask, use.depth->stencilMask);
            return 0;
        }
        if (!Drawable(use.depth->bits, use.depth->width, use.depth->height))
            return 0;
        Mirror &mirror = FindDepth(*use.depth);
        if (!Update(mirror, use.depthOverwritten))
            return 0;
        depth = mirror.texture;
        depthAttachment = transfer.attachment;
    }
    return FramebufferOf(colour, depth, depthAttachment);
}

// Searches without FindColour, which would add a mirror or overwrite the stored version; asking
// for a picture changes nothing.
GLuint PictureOf(const raster::ColourView &view) {
    for (const auto &mirror : Table().mirrors) {
        if (mirror->role == Role::Target && SameShape(mirror->colour, view) &&
            mirror->texture != 0 && view.contents != 0 && mirror->contents == view.contents &&
            (mirror->gpuNewer || mirror->inStep))
            return mirror->texture;
    }
    return 0;
}

void MarkCopiedInto(const raster::ColourView &view, uint64_t contents) {
    Mirror &mirror = FindColour(Role::Target, view);
    // Both versions are set to the same value, so MemoryNewer sees no processor write and the next
    // Update does not upload old memory over the copy.
    mirror.colour.contents = contents;
    mirror.contents = contents;
    NewPicture(mirror);
    OutOfStepBeside(mirror);
}

// Meant to follow TargetFramebuffer with the same views, so that the mirrors exist. Texture
// mirrors of the memory need no mark here: TextureMirror looks for newer targets itself.
void MarkDrawn(const raster::ColourView *colour, const raster::DepthView *depth) {
    if (colour)
        NewPicture(FindColour(Role::Target, *colour));
    if (depth)
        NewPicture(FindDepth(*depth));
}

bool DrawnInto(const uint8_t *bits) {
    for (const auto &mirror : Table().mirrors) {
        if (mirror->gpuNewer && MemoryOf(*mirror) == bits)
            return true;
    }
    return false;
}

// The picture goes into the memory first, then the memory's other mirrors are marked to take it,
// and only then does this mirror stop being newer. Tracked memory stays in step, so its next use
// needs no upload.
void ReadBackDrawn(const uint8_t *bits) {
    for (auto &mirror : Table().mirrors) {
        if (!mirror->gpuNewer || (bits != nullptr && MemoryOf(*mirror) != bits))
            continue;
        ReadBack(*mirror);
        OutOfStepBeside(*mirror);
        mirror->gpuNewer = false;
        // Untracked memory may be written by anyone once it is back.
        if (ContentsOf(*mirror) == 0)
            mirror->inStep = false;
        // Counts mirrors, not calls: reading back a colour and a depth memory adds 2.
        ++Table().readBacks;
    }
}

uint64_t ReadBacksSoFar() {
    return Table().readBacks;
}

void TakeWrittenRectangle(const uint8_t *bits, uint64_t contents, int left, int top, int right,
                          int bottom) {
    for (auto &mirror : Table().mirrors) {
        if (!mirror->gpuNewer || MemoryOf(*mirror) != bits || mirror->texture == 0)
            continue;
        const bool depth = mirror->role == Role::Depth;
        const int width = depth ? mirror->depth.width : mirror->colour.width;
        const int height = depth ? mirror->depth.height : mirror->colour.height;
        // Clips to the mirror: columns -5 to 40 on a width of 32 become 0 to 32. A rectangle
        // wholly outside uploads nothing, but the mirror still takes the new version.
        const int l = std::max(left, 0), t = std::max(top, 0);
        const int r = std::min(right, width), b = std::min(bottom, height);
        if (l < r && t < b)
            UploadRectangle(*mirror, l, t, r, b);
        (depth ? mirror->depth.contents : mirror->colour.contents) = contents;
        // With the versions equal, the next Update does not upload the whole memory, which would
        // replace the drawn part outside the rectangle.
        mirror->contents = contents;
        // The new number makes a texture that copied the earlier picture copy again.
        NewPicture(*mirror);
        OutOfStepBeside(*mirror);
    }
}

void UntrackedOutOfStep() {
    for (auto &mirror : Table().mirrors) {
        // Mirrors that are newer are left out; ReadBackDrawn puts them out of step once their
        // picture is in the memory.
        if (ContentsOf(*mirror) == 0 && !mirror->gpuNewer)
            mirror->inStep = false;
    }
}

// Drawn pictures not yet read back are lost with the mirrors, so a caller that needs them calls
// ReadBackDrawn first.
void ForgetMirrorsOf(const uint8_t *bits) {
    auto &mirrors = Table().mirrors;
    for (auto it = mirrors.begin(); it != mirrors.end();) {
        if (MemoryOf(**it) == bits) {
            Delete(**it);
            it = mirrors.erase(it);
        } else {
            ++it;
        }
    }
}

// The picture and read-back counters run on across a release, so numbers are not given twice.
void ReleaseMirrors(bool deleteObjects) {
    MirrorTable &table = Table();
    if (deleteObjects) {
        // Delete also removes the framebuffers using each texture, which leaves only the read
        // framebuffer to delete by itself.
        for (auto &mirror : table.mirrors)
            Delete(*mirror);
        if (table.readFramebuffer != 0)
            glDeleteFramebuffers(1, &table.readFramebuffer);
    }
    table.mirrors.clear();
    table.framebuffers.clear();
    // Zero makes the next ReadBack generate a framebuffer in the context then current.
    table.readFramebuffer = 0;
    table.scratch = {};
}

} // namespace platform::d3d::gl
