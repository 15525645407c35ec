// The machine the stand-in pretends to be. By default everything is read from
// the host (SDL displays, desktop size and depth); a profile describes another
// machine: drivers, modes, video memory, devices, formats, the desktop, the
// Windows version, registry values, operations that fail and a fixed clock.
// Tests build one in C++; the program reads one from the JSON file named by
// BOBLING_PROFILE.
#pragma once

#include <ddraw.h>
#include <d3d.h>

#include <map>
#include <string>
#include <vector>

namespace platform {

struct DisplayModeProfile {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bpp = 0;
};

// What draws a device's triangles.
enum class DeviceRenderer {
    Rasterizer, // the software rasterizer, on the processor
    OpenGL,     // the host's OpenGL, on the GPU
};

// One Direct3D device of a driver.
struct DeviceProfile {
    std::string name;        // "RGB Emulation"
    std::string description; // "Microsoft Direct3D RGB Software Emulation"
    GUID guid{};             // IID_IDirect3DRGBDevice, IID_IDirect3DHALDevice, ...
    bool hardware = false;
    bool transformAndLight = false;
    DeviceRenderer renderer = DeviceRenderer::Rasterizer;
    DWORD maxTextureSize = 0; // 0: the rasterizer's limit
    DWORD renderBitDepths = DDBD_16 | DDBD_24 | DDBD_32;
    bool zBufferFormatsGiven = false;          // false: the stand-in's default list
    std::vector<DDPIXELFORMAT> zBufferFormats; // in enumeration order
    bool textureFormatsGiven = false;          // false: the stand-in's default list
    std::vector<DDPIXELFORMAT> textureFormats;
};

// One DirectDraw driver. Driver 0 is the primary display driver.
struct DriverProfile {
    std::string name;        // "display"
    std::string description; // "Primary Display Driver"
    bool canRenderWindowed = true;
    bool flipNoVsync = true;
    bool modesGiven = false; // false: the classic list up to the desktop size
    std::vector<DisplayModeProfile> modes;
    DWORD videoMemory = 64u << 20; // total bytes of the video-memory budget
    DWORD zBufferMemory = 0;       // a separate z-buffer pool; 0 = shared
    bool devicesGiven = false;     // false: RGB Emulation (+ reference when enabled)
    std::vector<DeviceProfile> devices;
};

struct RegistryValue {
    DWORD type = REG_DWORD;
    std::vector<BYTE> data;
};

// An operation that answers with a failure instead of doing its work.
// `operation` names it like "IDirectDraw7::CreateSurface" or "CreateWindowExA";
// `when`, if not empty, must equal the tag the operation passes (for example
// "zbuffer" or "primary"); the first `skip` matching calls succeed, then
// `count` calls fail (-1: every later call).
struct FailureRule {
    std::string operation;
    std::string when;
    HRESULT result = E_FAIL;
    int skip = 0;
    int count = -1;
};

struct SoundProfile {
    bool audioDevice = true; // false: no sound card, DirectSoundCreate fails
};

struct MachineProfile {
    // Desktop; 0 = read from the host display.
    int desktopWidth = 0;
    int desktopHeight = 0;
    int desktopBpp = 0;
    // Windows version reported by GetVersionExA.
    DWORD windowsMajor = 10;
    DWORD windowsMinor = 0;
    DWORD windowsBuild = 19045;
    DWORD windowsPlatform = VER_PLATFORM_WIN32_NT;
    std::string servicePackText;
    // CreateWindowExA fails (as on a machine out of window resources).
    bool windowCreationFails = false;
    // A program run on the profile reads this fixed time (milliseconds) from
    // every clock, so that two runs draw the same frames; 0 = the real clock.
    DWORD fixedClockMilliseconds = 0;
    // Registry: key path (case-insensitive, below HKEY_LOCAL_MACHINE) -> values.
    std::map<std::string, std::map<std::string, RegistryValue>> registry;
    // DirectDraw drivers; empty = driver 0 plus one per further host monitor.
    std::vector<DriverProfile> drivers;
    SoundProfile sound;
    std::vector<FailureRule> failures;
    // Libraries LoadLibraryA does not find ("winmm.dll"), and functions
    // GetProcAddress does not find ("winmm.dll!mmioDescend").
    std::vector<std::string> missingModules;
    std::vector<std::string> missingProcedures;
};

// The profile in force (the host's defaults unless one was installed).
const MachineProfile &CurrentProfile();

// Installs a profile for what follows (the program's BOBLING_PROFILE file,
// or a test's machine); failure-rule counts start again.
void InstallProfile(const MachineProfile &profile);

// The desktop of the installed profile changes (a display-mode change);
// everything else, failure counts included, stays.
void SetProfileDesktop(int width, int height, int bpp);

// Reads a profile from a JSON file; false with a one-line reason on failure.
// Real profiles are a few kilobytes; a larger file is refused unread.
constexpr size_t kMaxProfileBytes = 4u << 20;
bool LoadProfileFile(const std::string &path, MachineProfile *profile, std::string *error);

// Reads a profile from JSON text; false with a one-line reason on failure.
bool ParseProfile(const std::string &text, MachineProfile *profile, std::string *error);

// Consulted by stand-in operations: S_OK, or the failure a rule injects.
HRESULT InjectedResult(const char *operation, const char *tag = "");

} // namespace platform
