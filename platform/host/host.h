// The host layer over SDL2: real windows, displays, presentation, vertical
// blank and message boxes. The win32 and ddraw rooms sit on it.
#pragma once

#include "platform/host/part_jobs.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::host {

// True when a real display is in use; false on SDL's offscreen driver.
bool HasDisplay();

struct Monitor {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int refreshHz = 60;
};
// The host's monitors, primary first.
std::vector<Monitor> Monitors();

// The primary desktop as GDI sees it: size and colour depth (24-bit colour
// stored in 32-bit pixels counts as 32). The machine profile overrides the
// host's values.
struct Desktop {
    int width = 0;
    int height = 0;
    int bpp = 0;
};
Desktop PrimaryDesktop();

// A window's client area as X8R8G8B8 pixels, top row first; GDI drawing and
// DirectDraw output to the primary surface land here. While an emulated
// display mode is set (full screen), the client area has the mode's size and
// is shown scaled over the whole monitor with its aspect ratio kept.
struct ClientPixels {
    uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // in pixels
};
ClientPixels WindowClientPixels(HWND window);
void SetEmulatedMode(HWND window, int width, int height);
void ClearEmulatedMode(HWND window);

// The program's new picture for the client pixels, written as they are
// composed: each band of client rows is written, then shown while it is still
// in the processor's cache. The bands may be written and shown by several
// threads at once, through `runInParts`.
struct ClientUpdate {
    // Client rows [top, bottom) from the program's picture.
    void (*writeRows)(void *context, const ClientPixels &client, int top, int bottom) = nullptr;
    void *context = nullptr;
    // Runs job(context, part) once for each part 0..parts-1 and returns when
    // all are done; null: one after another on this thread.
    PartRunner runInParts = nullptr;
};

// Shows the window's client pixels (under its menu bar) on screen now; an
// update writes them first.
void PresentWindow(HWND window, const ClientUpdate *update = nullptr);
// Shows the window's picture from a GL texture of the program's (width x
// height, the X8R8G8B8 colour in its RGB, row 0 the top row): client pixel
// (0, 0) shows texel (left, top), as a window shows the part of the primary
// under it; client pixels beyond the texture are black. Composed by GL with
// the menu strip and overlays exactly as PresentWindow composes them, then
// swapped. The whole client is shown: a region of the primary shows it all
// again. Needs the process's GL context (gl_context.h) and a window made
// able to show GL pictures; false otherwise or on a GL error, with one line
// on stderr the first time: the caller then shows the picture through its
// client pixels.
bool PresentWindowFromTexture(HWND window, unsigned texture, int width, int height, int left = 0,
                              int top = 0);
// True when the window was made able to show GL pictures: the host's OpenGL
// draws for the program (HostGlOffered, gl_context.h).
bool WindowShowsGlPictures(HWND window);
// Whether the window's next GL pictures wait for the display's refresh when
// they are swapped (swap interval 1: a flip's picture) or are swapped at once
// (0: a blit's, or a flip's with DDFLIP_NOVSYNC). At once until said.
// Without a display or with vblank_mode=0 no swap waits.
void SetSwapWaitsForRefresh(HWND window, bool wait);
// The swap interval the window's pictures ask for (tests look at it; the
// display may still keep it at 0).
int SwapIntervalAskedFor(HWND window);
// True when the window's GL pictures asked to wait are swapped in step with
// the display's refresh (a swap interval of 1 took effect when last asked):
// a flip shown that way must not wait in WaitForVerticalBlank as well.
bool SwapWaitsForVerticalBlank(HWND window);
// How many pictures have been shown so far (any window).
uint64_t PresentationCount();

// Waits for the display's next refresh; returns at once without a display or
// when vblank_mode=0 is set.
void WaitForVerticalBlank();

} // namespace platform::host
