/*
 * Builds the list of DirectDraw drivers by merging the machine profile with the monitors the host
 * reports, filling gaps with defaults. Drivers() does the merging: it takes the desktop size from
 * CurrentDesktop, mode lists from ClassicModes and the memory figure from VideoMemoryBudget.
 * Nothing is cached, so each call reflects the present profile and host. A driver is known by its
 * position in the list, and FindDriver turns a GUID back into that position.
 */
#include "platform/ddraw/drivers.h"

#include "platform/host/gl_context.h"
#include "platform/host/host.h"

#include <algorithm>
#include <cstring>

namespace platform::ddraw {
namespace {

// A desktop for machines whose host reports no monitor at all.
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 1024;

// Further drivers get GUIDs that differ only in their last byte.
GUID SecondaryDriverGuid(int index) {
    // The same index gives the same GUID in every call, so one handed out during enumeration still
    // finds its driver when the program creates the object.
    GUID guid{0x4b1d6a30, 0x7e2c, 0x4f5a, {0x9c, 0x41, 0x62, 0x6f, 0x62, 0x6c, 0x00, 0x00}};
    guid.Data4[7] = static_cast<BYTE>(index);
    return guid;
}

std::string SecondaryDescription(int index, const std::string &monitorName) {
    // Numbers shown to the user start at 1: index 1 on a monitor called Left reads "Display 2
    // (Left)", or just "Display 2" without a name.
    std::string text = "Display " + std::to_string(index + 1);
    if (!monitorName.empty())
        text += " (" + monitorName + ")";
    return text;
}

} // namespace

DWORD VideoMemoryBudget(DWORD profileBudget, uint64_t reportedBytes) {
    if (reportedBytes == 0)
        return profileBudget;
    // The minimum is taken in 64 bits before narrowing. Eight gigabytes is 0x200000000, which
    // would become 0 as a DWORD; held to the limit first, it gives 0x7FF00000.
    return static_cast<DWORD>(std::min<uint64_t>(reportedBytes, kMaxVideoMemoryBudget));
}

Desktop CurrentDesktop() {
    host::Desktop host = host::PrimaryDesktop();
    Desktop desktop;
    // Each value falls back on its own, so a host that reports only a height of 900 gives 1280x900
    // at 32 bits.
    desktop.width = host.width > 0 ? host.width : kFallbackWidth;
    desktop.height = host.height > 0 ? host.height : kFallbackHeight;
    desktop.bpp = host.bpp > 0 ? host.bpp : 32;
    return desktop;
}

std::vector<DisplayModeProfile> ClassicModes(int desktopWidth, int desktopHeight) {
    static const int kSizes[][2] = {{640, 480},  {800, 600},   {1024, 768}, {1152, 864},
                                    {1280, 960}, {1280, 1024}, {1600, 1200}};
    std::vector<std::pair<int, int>> sizes;
    // Both sides must fit. A 1366x768 desktop keeps 640x480, 800x600 and 1024x768 and gains its
    // own size below, which makes four sizes and twelve modes.
    for (const auto &size : kSizes)
        if (size[0] <= desktopWidth && size[1] <= desktopHeight)
            sizes.emplace_back(size[0], size[1]);
    // The desktop's size is added only when it is not a classic one, so that no mode is listed
    // twice.
    if (std::find(sizes.begin(), sizes.end(), std::make_pair(desktopWidth, desktopHeight)) ==
        sizes.end())
        sizes.emplace_back(desktopWidth, desktopHeight);
    std::sort(sizes.begin(), sizes.end());
    std::vector<DisplayModeProfile> modes;
    for (const auto &size : sizes)
        for (DWORD bpp : {8u, 16u, 32u})
            modes.push_back({static_cast<DWORD>(size.first), static_cast<DWORD>(size.second), bpp});
    return modes;
}

std::vector<Driver> Drivers() {
    const MachineProfile &profile = CurrentProfile();
    Desktop desktop = CurrentDesktop();
    std::vector<host::Monitor> monitors = host::Monitors();
    if (monitors.empty())
        monitors.push_back({"", 0, 0, desktop.width, desktop.height, 60});
    // The profile's desktop stands for the primary monitor.
    monitors[0].width = desktop.width;
    monitors[0].height = desktop.height;

    // Without a profile's drivers, each monitor has one with the defaults.
    std::vector<DriverProfile> profiles = profile.drivers;
    // The number of drivers follows the profile when it lists some, and the number of monitors
    // otherwise.
    if (profiles.empty())
        profiles.resize(monitors.size());

    std::vector<Driver> drivers;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const DriverProfile &source = profiles[i];
        // Profile drivers beyond the last monitor share that monitor: with three drivers and two
        // monitors, the indices used are 0, 1 and 1.
        const host::Monitor &monitor = monitors[std::min(i, monitors.size() - 1)];
        Driver driver;
        int index = static_cast<int>(i);
        if (index > 0)
            driver.guid = SecondaryDriverGuid(index);
        driver.name = !source.name.empty()
                          ? source.name
                          : (index == 0 ? "display" : "\\\\.\\DISPLAY" + std::to_string(index + 1));
        driver.description = !source.description.empty()
                                 ? source.description
                                 : (index == 0 ? "Primary Display Driver"
                                               : SecondaryDescription(index, monitor.name));
        // Only the primary display driver can share the desktop with a window.
        driver.canRenderWindowed = index == 0 && source.canRenderWindowed;
        driver.flipNoVsync = source.flipNoVsync;
        // The modesGiven flag, not an empty list, decides here, so a profile can describe a driver
        // with no modes at all.
        driver.modes =
            source.modesGiven ? source.modes : ClassicModes(monitor.width, monitor.height);
        driver.videoMemory = source.videoMemory;
        // The host's own display driver has what its GPU's driver reports,
        // where its OpenGL draws for the program.
        host::GlContextInfo gl;
        // The test order matters: the host's OpenGL is asked only for driver 0 of a machine whose
        // profile lists no drivers, and gl is read only after that call has succeeded.
        if (index == 0 && profile.drivers.empty() && host::HostGlOffered(&gl))
            driver.videoMemory = VideoMemoryBudget(source.videoMemory, gl.videoMemoryBytes);
        driver.zBufferMemory = source.zBufferMemory;
        driver.monitorX = monitor.x;
        driver.monitorY = monitor.y;
        driver.monitorWidth = monitor.width;
        driver.monitorHeight = monitor.height;
        drivers.push_back(driver);
    }
    return drivers;
}

int FindDriver(const GUID *guid) {
    std::vector<Driver> drivers = Drivers();
    // Null asks for the primary driver, matching the null GUID that enumeration hands out for it.
    if (guid == nullptr)
        return drivers.empty() ? -1 : 0;
    for (size_t i = 0; i < drivers.size(); ++i)
        if (IsEqualGUID(drivers[i].guid, *guid))
            return static_cast<int>(i);
    return -1;
}

} // namespace platform::ddraw
