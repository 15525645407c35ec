// Program pixels and desktop pixels: how a picture of the program's pixels is
// shown in a host window (scaled into an emulated full-screen mode, magnified
// on a high-DPI screen), and the way back. The picture, the mouse positions
// and the cursor's confinement all go through these, so that a click lands on
// the pixel it shows and a confined pointer reaches the whole picture.
#pragma once

#include <windows.h>

namespace platform::host {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One axis: `size` program pixels shown over `scaledSize` output pixels from
// `origin` on. Each output pixel shows the program pixel under its centre.
struct AxisScaling {
    int origin = 0;
    int size = 0;
    int scaledSize = 0;

    // The program pixel that output pixel `at` shows; outside 0..size-1 when
    // `at` lies outside the picture.
    int ProgramPixel(int at) const;
    // The first output pixel that shows program pixel `pixel` or a later
    // one: the output edge of the program edge `pixel` (0..size).
    int OutputEdge(int pixel) const;
};

struct PictureScaling {
    AxisScaling x;
    AxisScaling y;

    // Where the picture lies in the output.
    PixelRect Placement() const;
    // The program pixel an output point shows; false outside the picture.
    bool ProgramPoint(int outputX, int outputY, int *programX, int *programY) const;
    // The output pixels that show the program pixels of a rectangle (right
    // and bottom exclusive, as Win32 keeps them).
    RECT OutputRect(const RECT &program) const;
};

// A width x height picture filling as much of an output as it can with its
// aspect ratio kept, centred between black bars.
PictureScaling FitWithAspect(int width, int height, int outputWidth, int outputHeight);
// A width x height picture at (x, y), each program pixel shown as
// factor x factor output pixels.
PictureScaling Magnified(int x, int y, int width, int height, int factor);

} // namespace platform::host
