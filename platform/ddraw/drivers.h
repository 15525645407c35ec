// The DirectDraw drivers of the machine: driver 0 is the primary display
// driver (it renders in a window); each further monitor is one more driver
// that renders full screen only. A machine profile may describe others.
#pragma once

#include "platform/machine/machine_profile.h"

#include <ddraw.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ddraw {

struct Driver {
    GUID guid{}; // all zero for driver 0
    std::string name;
    std::string description;
    bool canRenderWindowed = false;
    bool flipNoVsync = true;
    std::vector<DisplayModeProfile> modes; // in enumeration order
    DWORD videoMemory = 0;
    DWORD zBufferMemory = 0; // 0: z-buffers share the video memory
    int monitorX = 0, monitorY = 0, monitorWidth = 0, monitorHeight = 0;
};

// The most video memory a driver reports: its figures are DWORDs, and
// programs of the time took them as signed.
constexpr DWORD kMaxVideoMemoryBudget = 0x7FF00000; // 2047 MB

// A driver's video-memory budget: what its GPU's driver reports (held to
// kMaxVideoMemoryBudget), or the profile's where it reports nothing.
DWORD VideoMemoryBudget(DWORD profileBudget, uint64_t reportedBytes);

// The drivers of the current machine, driver 0 first.
std::vector<Driver> Drivers();

// The driver with the given GUID (null: driver 0), or -1.
int FindDriver(const GUID *guid);

// The desktop of the primary monitor (profile first, then the host).
struct Desktop {
    int width = 0;
    int height = 0;
    int bpp = 32;
};
Desktop CurrentDesktop();

// The classic mode list up to the given size, plus that size, in 8, 16 and
// 32 bits per pixel, smaller sizes first.
std::vector<DisplayModeProfile> ClassicModes(int desktopWidth, int desktopHeight);

} // namespace platform::ddraw
