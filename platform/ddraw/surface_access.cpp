/*
 * Joins DirectDraw with the Direct3D room above it, in both directions. Downward, one process-wide
 * table of function pointers is filled by SetDirect3DHooks, and the wrappers forward through it;
 * an unset pointer turns a call into a no-op, false or null, so DirectDraw runs without the room.
 * Upward, the accessors at the end turn interface pointers into this program's own objects through
 * From and read their memory, z-buffer or driver index.
 */
#include "platform/ddraw/surface_access.h"

#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/surface.h"

namespace platform::ddraw {

namespace {
Direct3DHooks g_direct3D;
} // namespace

// Replaces the whole table, so a hook left null in the new one is switched off even if it was set
// before.
void SetDirect3DHooks(const Direct3DHooks &hooks) {
    g_direct3D = hooks;
}

IDirect3D7 *CreateDirect3D(IDirectDraw7 *directDraw, int driverIndex) {
    if (g_direct3D.createDirect3D == nullptr)
        return nullptr;
    return g_direct3D.createDirect3D(directDraw, driverIndex);
}

void FinishQueuedDrawing() {
    if (g_direct3D.finishQueuedDrawing)
        g_direct3D.finishQueuedDrawing();
    // Comes after the hook because the flipped picture may only be shown once its drawing is done;
    // it also runs when no hook is set.
    ShowFlippedPicture();
}

void StartQueuedDrawing() {
    if (g_direct3D.startQueuedDrawing)
        g_direct3D.startQueuedDrawing();
}

bool QueuedDrawingUnderway() {
    return g_direct3D.queuedDrawingUnderway && g_direct3D.queuedDrawingUnderway();
}

void ForgetMemory(const uint8_t *bits) {
    if (g_direct3D.forgetMemory)
        g_direct3D.forgetMemory(bits);
}

void ReadBackMemory(const uint8_t *bits) {
    if (g_direct3D.readBackMemory)
        g_direct3D.readBackMemory(bits);
}

void WriteIntoGpuPicture(const uint8_t *bits, uint64_t newContents, int left, int top, int right,
                         int bottom) {
    if (g_direct3D.writeIntoPicture)
        g_direct3D.writeIntoPicture(bits, newContents, left, top, right, bottom);
}

bool CopyPictureOnGpu(const SurfaceMemory &source, int sourceLeft, int sourceTop,
                      const SurfaceMemory &destination, uint64_t newContents, int left, int top,
                      int right, int bottom) {
    return g_direct3D.copyPicture &&
           g_direct3D.copyPicture(source, sourceLeft, sourceTop, destination, newContents, left,
                                  top, right, bottom);
}

bool PresentPictureFromGpu(HWND window, const SurfaceMemory &memory, int left, int top) {
    return g_direct3D.presentPicture && g_direct3D.presentPicture(window, memory, left, top);
}

bool GpuHoldsPicture(const SurfaceMemory &memory) {
    return g_direct3D.holdsPicture && g_direct3D.holdsPicture(memory);
}

PartRunner RunInPartsHook() {
    return g_direct3D.runInParts;
}

bool GetSurfaceMemory(IDirectDrawSurface7 *surface, SurfaceMemory *memory) {
    Surface *ours = Surface::From(surface);
    // A refusal leaves *memory as the caller had it, so the result must be tested before the
    // fields are used.
    if (ours == nullptr || memory == nullptr || ours->Lost())
        return false;
    *memory = ours->Memory();
    return true;
}

void MarkSurfaceWritten(IDirectDrawSurface7 *surface) {
    if (Surface *ours = Surface::From(surface))
        ours->MarkWritten();
}

IDirectDrawSurface7 *GetAttachedZBuffer(IDirectDrawSurface7 *surface) {
    Surface *ours = Surface::From(surface);
    return ours ? ours->AttachedZBuffer() : nullptr;
}

int SurfaceDriverIndex(IDirectDrawSurface7 *surface) {
    Surface *ours = Surface::From(surface);
    // -1 marks a surface that is not ours; 0 cannot serve, being a valid driver index.
    return ours ? ours->Driver() : -1;
}

int DirectDrawDriverIndex(IDirectDraw7 *directDraw) {
    DirectDraw *ours = DirectDraw::From(directDraw);
    return ours ? ours->Driver() : -1;
}

} // namespace platform::ddraw
