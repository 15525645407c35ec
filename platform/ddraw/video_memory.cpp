/*
 * Keeps the video-memory budget as plain counts of bytes and allocates nothing itself. The totals
 * come from the driver list, the bytes in use from one map shared by the whole process. A
 * reservation is compared with what is free, then added to the count, and a release takes it off,
 * so callers must release with the same driver, pool and size.
 */
#include "platform/ddraw/video_memory.h"

#include "platform/ddraw/drivers.h"

#include <map>
#include <utility>

namespace platform::ddraw {
namespace {

// Bytes in use per driver and pool, across all DirectDraw objects of a driver.
std::map<std::pair<int, MemoryPool>, DWORD> &Used() {
    static std::map<std::pair<int, MemoryPool>, DWORD> used;
    return used;
}

bool SeparateZBufferPool(const Driver &driver) {
    return driver.zBufferMemory != 0;
}

} // namespace

MemoryPool PoolFor(int driver, DWORD caps) {
    std::vector<Driver> drivers = Drivers();
    // The index is checked before the list is read; an unknown driver falls to the frame pool,
    // whose total is then 0.
    if ((caps & DDSCAPS_ZBUFFER) && driver >= 0 && driver < static_cast<int>(drivers.size()) &&
        SeparateZBufferPool(drivers[driver]))
        return MemoryPool::ZBuffer;
    return MemoryPool::Frame;
}

DWORD TotalVideoMemory(int driver, MemoryPool pool) {
    std::vector<Driver> drivers = Drivers();
    if (driver < 0 || driver >= static_cast<int>(drivers.size()))
        return 0;
    return pool == MemoryPool::ZBuffer ? drivers[driver].zBufferMemory
                                       : drivers[driver].videoMemory;
}

DWORD FreeVideoMemory(int driver, MemoryPool pool) {
    DWORD total = TotalVideoMemory(driver, pool);
    DWORD used = Used()[{driver, pool}];
    // Stops at 0, as the unsigned subtraction would otherwise wrap to a huge free amount.
    return used >= total ? 0 : total - used;
}

bool ReserveVideoMemory(int driver, MemoryPool pool, DWORD bytes) {
    if (bytes > FreeVideoMemory(driver, pool))
        return false;
    Used()[{driver, pool}] += bytes;
    return true;
}

void ReleaseVideoMemory(int driver, MemoryPool pool, DWORD bytes) {
    DWORD &used = Used()[{driver, pool}];
    // Releasing more than is counted also ends at 0 instead of wrapping.
    used = bytes > used ? 0 : used - bytes;
}

} // namespace platform::ddraw
