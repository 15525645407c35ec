// The video-memory budget of each driver: surfaces placed in video memory
// reserve their bytes and give them back when they go. Z-buffers draw on a
// pool of their own when the driver has separate z-buffer memory.
#pragma once

#include <ddraw.h>

namespace platform::ddraw {

enum class MemoryPool { Frame, ZBuffer };

// The pool a surface of these caps draws on for the driver.
MemoryPool PoolFor(int driver, DWORD caps);

DWORD TotalVideoMemory(int driver, MemoryPool pool);
DWORD FreeVideoMemory(int driver, MemoryPool pool);

// Reserves the bytes; false when they do not fit.
bool ReserveVideoMemory(int driver, MemoryPool pool, DWORD bytes);
void ReleaseVideoMemory(int driver, MemoryPool pool, DWORD bytes);

} // namespace platform::ddraw
