// Real anti-aliased text for GDI: a system font through SDL2_ttf, or a small
// built-in font when none can be opened.
#pragma once

#include "platform/host/host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::host {

// The font files tried in order (empty: the system's), the first that opens
// being used; none opening means the built-in font. Tests name missing files
// to see that.
void UseFontFiles(const std::vector<std::string> &paths);

// Width and height in pixels of a line of ANSI text.
void MeasureText(const std::string &text, int *width, int *height);

// Draws a line of ANSI text with its top-left corner at x, y into `target`,
// blended in `rgb` (0xRRGGBB) and clipped to the target and to `clip`.
void DrawText(const ClientPixels &target, int x, int y, const std::string &text, uint32_t rgb,
              const RECT &clip);

} // namespace platform::host
