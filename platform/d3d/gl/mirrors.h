// The GPU's mirrors of processor memory: a GL texture for each texture,
// target and depth memory the renderer used, and a framebuffer for each pair
// of target and depth drawn together. A mirror is uploaded before use when
// its memory changed since they were last in step (untracked memory, whose
// `contents` is 0: at its first use after each read-back), and read back
// into its memory once the GPU drew into it.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <epoxy/gl.h>

namespace platform::d3d::gl {

// Whether two views are the same memory in the same shape (a mirror serves
// both), whatever their versions.
bool SameShape(const raster::ColourView &a, const raster::ColourView &b);
bool SameShape(const raster::DepthView &a, const raster::DepthView &b);

// The texture of a texture's memory, up to date; 0 when GL failed (logged).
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
// The GPU drew into these memories: their mirrors are newer.
void MarkDrawn(const raster::ColourView *colour, const raster::DepthView *depth);

// Reads every mirror the GPU drew into back into its memory; returns whether
// there was any. Untracked memory is uploaded again at its next use.
bool ReadBackDrawn();
// Deletes the mirrors of the memory at `bits` (and their framebuffers).
void ForgetMirrorsOf(const uint8_t *bits);
// Forgets every mirror and framebuffer, deleting their GL objects when
// `deleteObjects` (the context is current; otherwise it is gone with them).
void ReleaseMirrors(bool deleteObjects);

} // namespace platform::d3d::gl
