// Accelerator tables (RT_ACCELERATOR) from the program's resources.
#include "platform/win32/resource_table.h"

// The decoded entries live only for this call. A missing resource, or one whose list has no end
// flag, gives null without creating a table.
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
    const platform::ResourceEntry *entry = platform::FindResourceEntry(name, RT_ACCELERATOR);
    std::vector<ACCEL> entries;
    if (!entry || !platform::DecodeAcceleratorTable(entry->bytes, entry->size, &entries))
        return nullptr;
    return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}
