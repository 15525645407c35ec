// Icon pixels for the window engineer's class icon (SetClassLongPtrA with
// GCLP_HICON becomes the host window's icon).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace platform {

// The image of `icon` closest to wantedSize pixels (the exact size, else the
// next larger, else the largest) as 0xAARRGGBB pixels, top row first. False
// for a null or unknown handle or an image that cannot be decoded.
bool IconImage(HICON icon, int wantedSize, std::vector<uint32_t> *argb, int *width, int *height);

} // namespace platform
