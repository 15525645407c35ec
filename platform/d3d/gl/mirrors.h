// The GPU's mirrors of processor memory: a GL texture for each texture,
// target and depth memory the renderer used, and a framebuffer for each pair
// of target and depth drawn together. A mirror is uploaded before use when
// its memory changed since they were last in step (untracked memory, whose
// `contents` is 0: at its first use after each read-back), and read back
// into its memory when the processor needs what the GPU drew there.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <epoxy/gl.h>

namespace platform::d3d::gl {

// Whether two views are the same memory in the same shape (a mirror serves
// both), whatever their versions.
bool SameShape(const raster::ColourView &a, const raster::ColourView &b);
bool SameShape(const raster::DepthView &a, const raster::DepthView &b);

// The texture of a texture's memory, up to date (what the GPU drew into the
// memory as a target included); 0 when GL failed (logged).
GLuint TextureMirror(const raster::ColourView &view);

// What a draw or clear does to a target's memories: whether it uses them at
// all, and whether it overwrites all of them (then they need no upload).
struct TargetUse {
    const raster::ColourView *colour = nullptr;
    const raster::DepthView *depth = nullptr;
    bool colourOverwritten = false;
    bool depthOverwritten = false;
};
// The framebuffer of the used memories, their mirrors up to date; 0 when GL
// failed or the depth format has no GL form (logged).
GLuint TargetFramebuffer(const TargetUse &use);
// Copies the colour of framebuffer `read` from (sourceLeft, sourceTop) onto
// [left, right) x [top, bottom) of framebuffer `draw`, unstretched, whatever
// scissor and colour mask the draws left (both mirrors keep row 0 at the top:
// the copy needs no flip). False on a GL error, logged with `what`.
bool CopyColour(GLuint read, GLuint draw, int sourceLeft, int sourceTop, int left, int top,
                int right, int bottom, const char *what);
// The GPU drew into these memories: their mirrors are newer.
void MarkDrawn(const raster::ColourView *colour, const raster::DepthView *depth);

// The target texture holding the memory's present picture: drawn into since
// the memory was last read back, or in step with it, the memory's version
// unchanged since; 0 when there is none (untracked memory has none).
GLuint PictureOf(const raster::ColourView &view);
// A copy on the GPU wrote the memory's target mirror; the memory's version
// becomes `contents`, which the mirror now leads.
void MarkCopiedInto(const raster::ColourView &view, uint64_t contents);

// Whether the GPU drew into a mirror of the memory at `bits` since it was
// last read back.
bool DrawnInto(const uint8_t *bits);
// Reads the mirrors of the memory at `bits` (null: of every memory) that the
// GPU drew into back into their memory. Untracked memory is uploaded again at
// its next use.
void ReadBackDrawn(const uint8_t *bits);
// The processor wrote the rectangle [left, right) x [top, bottom) of the
// memory at `bits` without reading back what the GPU drew there: the mirrors
// drawn into take the rectangle from the memory and stay newer than the rest
// of it, at the memory's new version `contents`.
void TakeWrittenRectangle(const uint8_t *bits, uint64_t contents, int left, int top, int right,
                          int bottom);
// Untracked memory the GPU holds nothing newer of may be written by anyone
// from now on: it is uploaded again at its next use.
void UntrackedOutOfStep();
// Deletes the mirrors of the memory at `bits` (and their framebuffers).
void ForgetMirrorsOf(const uint8_t *bits);
// Forgets every mirror and framebuffer, deleting their GL objects when
// `deleteObjects` (the context is current; otherwise it is gone with them).
void ReleaseMirrors(bool deleteObjects);

} // namespace platform::d3d::gl
