// The menu bar's built-in font, used when no system font can be opened: the
// printable ASCII characters in fixed 7 x 14 cells, one bit per pixel.
#pragma once

#include <cstdint>

namespace platform::host {

constexpr int kFallbackCellWidth = 7;
constexpr int kFallbackCellHeight = 14;
constexpr int kFallbackFirstCharacter = 0x20;
constexpr int kFallbackGlyphCount = 0x7F - kFallbackFirstCharacter;

// Row by row from the top; the leftmost pixel is bit 7.
extern const uint8_t kFallbackGlyphs[kFallbackGlyphCount][kFallbackCellHeight];

} // namespace platform::host
