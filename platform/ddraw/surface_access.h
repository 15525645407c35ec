// What the Direct3D room needs of DirectDraw surfaces and objects beyond the
// public interfaces: their pixel memory, attachments and driver.
#pragma once

#include "platform/host/part_jobs.h"

#include <d3d.h>

#include <cstdint>

namespace platform::ddraw {

struct SurfaceMemory {
    uint8_t *bits = nullptr; // top row first
    LONG pitch = 0;          // bytes per row
    DWORD width = 0;
    DWORD height = 0;
    DDPIXELFORMAT format{}; // colour or z-buffer format
    DWORD caps = 0;         // DDSCAPS_ flags
    uint64_t contents = 0;  // the memory's contents version: new after every write
};

// The pixel memory of a surface made by the stand-in; false for a lost
// surface or one that is not ours.
bool GetSurfaceMemory(IDirectDrawSurface7 *surface, SurfaceMemory *memory);

// A device has written into the surface's memory on the processor (a draw,
// a clear, a Load): its contents version changes.
void MarkSurfaceWritten(IDirectDrawSurface7 *surface);

// The z-buffer attached to a surface (AddAttachedSurface), or null.
IDirectDrawSurface7 *GetAttachedZBuffer(IDirectDrawSurface7 *surface);

// The index of the driver whose DirectDraw object made the surface or object.
int SurfaceDriverIndex(IDirectDrawSurface7 *surface);
int DirectDrawDriverIndex(IDirectDraw7 *directDraw);

// What DirectDraw needs of the Direct3D room above it. The room hands its
// functions down when the rooms are joined (platform/d3d/entry_points.cpp);
// until then no Direct3D object is offered and nothing is queued.
using host::PartRunner;

struct Direct3DHooks {
    // Answers IDirectDraw7::QueryInterface(IID_IDirect3D7): a new IDirect3D7
    // for the DirectDraw object (which it keeps a reference to), or null.
    IDirect3D7 *(*createDirect3D)(IDirectDraw7 *directDraw, int driverIndex) = nullptr;
    // Does the drawing that devices have queued but not done yet.
    void (*finishQueuedDrawing)() = nullptr;
    // Starts that drawing on other threads and returns at once.
    void (*startQueuedDrawing)() = nullptr;
    // True while started drawing may still be going on.
    bool (*queuedDrawingUnderway)() = nullptr;
    // Runs job(context, part) for parts 0..parts-1 on the rasterizer's
    // threads and returns when all are done: the copies of a presentation
    // are shared among them.
    PartRunner runInParts = nullptr;
    // The pixel memory at `bits` is being freed: copies kept of it elsewhere
    // (a GPU mirror) must go, so that new memory at the same place never
    // meets them.
    void (*forgetMemory)(const uint8_t *bits) = nullptr;
    // The processor is about to read or write the pixel memory at `bits`:
    // what a GPU drew there and kept reaches it first.
    void (*readBackMemory)(const uint8_t *bits) = nullptr;
    // The processor wrote the rectangle [left, right) x [top, bottom) of the
    // memory at `bits` without reading back first (a lock that only writes):
    // a GPU's newer picture of it takes the rectangle and stays the whole
    // picture, at the memory's new version `newContents`.
    void (*writeIntoPicture)(const uint8_t *bits, uint64_t newContents, int left, int top,
                             int right, int bottom) = nullptr;
    // Copies the picture a GPU holds of the source's memory into the
    // destination's (unstretched, the rectangle [left, right) x [top, bottom)
    // from (sourceLeft, sourceTop)), the destination's contents version
    // becoming `newContents`; false, with nothing done, when no GPU holds
    // the source's present picture.
    bool (*copyPicture)(const SurfaceMemory &source, int sourceLeft, int sourceTop,
                        const SurfaceMemory &destination, uint64_t newContents, int left, int top,
                        int right, int bottom) = nullptr;
    // Shows the picture a GPU holds of the memory on the window (window pixel
    // (0, 0) shows memory pixel (left, top)); false when no GPU holds its
    // present picture or the window cannot show it.
    bool (*presentPicture)(HWND window, const SurfaceMemory &memory, int left, int top) = nullptr;
    // Whether a GPU holds the memory's present picture.
    bool (*holdsPicture)(const SurfaceMemory &memory) = nullptr;
};
void SetDirect3DHooks(const Direct3DHooks &hooks);

// A new IDirect3D7 for the object through the hooks; null without them.
IDirect3D7 *CreateDirect3D(IDirectDraw7 *directDraw, int driverIndex);
// Queued drawing reads and writes surface memory later: the operations that
// touch pixel memory (locks, blits, flips, restores) or free it (a surface's
// end, mode and cooperation changes) finish it first.
void FinishQueuedDrawing();
// A flip starts what is queued and leaves it to be drawn while the program
// goes on: the flipped picture is shown once it is drawn.
void StartQueuedDrawing();
bool QueuedDrawingUnderway();
// Shows the picture a flip brought forward while it was still being drawn,
// if there is one; its drawing must be done.
void ShowFlippedPicture();
// Tells the room above that the memory at `bits` is being freed, or that its
// old contents no longer matter.
void ForgetMemory(const uint8_t *bits);
// Brings what the room above drew into the memory at `bits` and kept (on a
// GPU) into it: after FinishQueuedDrawing, before the processor reads or
// writes part of that memory.
void ReadBackMemory(const uint8_t *bits);
// The hooks' writeIntoPicture: nothing without them.
void WriteIntoGpuPicture(const uint8_t *bits, uint64_t newContents, int left, int top, int right,
                         int bottom);
// The hooks' copyPicture and presentPicture: false without them.
bool CopyPictureOnGpu(const SurfaceMemory &source, int sourceLeft, int sourceTop,
                      const SurfaceMemory &destination, uint64_t newContents, int left, int top,
                      int right, int bottom);
bool PresentPictureFromGpu(HWND window, const SurfaceMemory &memory, int left, int top);
// The hooks' holdsPicture: false without them.
bool GpuHoldsPicture(const SurfaceMemory &memory);
// The hooks' runInParts: null without them.
PartRunner RunInPartsHook();

// Shows the primary surface on its window when the surface is one (a device
// that drew straight into the front buffer calls it after EndScene), once
// what is queued is drawn.
void PresentIfPrimary(IDirectDrawSurface7 *surface);

} // namespace platform::ddraw
