// Real anti-aliased text for GDI: a system font through SDL2_ttf.
#pragma once

#include "platform/host/host.h"

#include <cstdint>
#include <string>

namespace platform::host {

// Width and height in pixels of a line of ANSI text.
void MeasureText(const std::string &text, int *width, int *height);

// Draws a line of ANSI text with its top-left corner at x, y into `target`,
// blended in `rgb` (0xRRGGBB) and clipped to the target and to `clip`.
void DrawText(const ClientPixels &target, int x, int y, const std::string &text, uint32_t rgb,
              const RECT &clip);

} // namespace platform::host
