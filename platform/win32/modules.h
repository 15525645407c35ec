// The libraries LoadLibraryA can load: modules the stand-in provides, each a
// table of named exports that GetProcAddress looks up.
#pragma once

#include <windows.h>

#include <cstddef>

namespace platform {

struct ModuleExport {
    const char *name;
    FARPROC address;
};

struct ModuleExports {
    const ModuleExport *entries;
    size_t count;
};

} // namespace platform

namespace platform::winmm {
// The exports of "winmm.dll": the multimedia-file functions.
ModuleExports Exports();
} // namespace platform::winmm
