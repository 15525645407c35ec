// Machine-profile JSON: parsed, and when accepted installed and enumerated
// through DirectDraw and Direct3D as the program would see that machine.
#include "platform/machine/machine_profile.h"
#include "platform/testing/test_api.h"

#include <d3d.h>
#include <ddraw.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The context pointer is the caller's int, and returning DDENUMRET_OK keeps the walk going through
// the rest of the modes.
HRESULT WINAPI CountMode(LPDDSURFACEDESC2, LPVOID count) {
    ++*static_cast<int *>(count);
    return DDENUMRET_OK;
}

HRESULT WINAPI CountDevice(LPSTR, LPSTR, LPD3DDEVICEDESC7, LPVOID count) {
    ++*static_cast<int *>(count);
    return D3DENUMRET_OK;
}

// Opens one enumerated driver and queries it the way a program would at startup. It returns TRUE
// on both paths, so a driver that cannot be opened does not hide the ones after it.
BOOL WINAPI VisitDriver(GUID *guid, LPSTR, LPSTR, LPVOID, HMONITOR) {
    IDirectDraw7 *directDraw = nullptr;
    if (DirectDrawCreateEx(guid, reinterpret_cast<LPVOID *>(&directDraw), IID_IDirectDraw7,
                           nullptr) != DD_OK)
        return TRUE;
    int count = 0;
    directDraw->EnumDisplayModes(0, nullptr, &count, CountMode);
    DDCAPS caps{};
    // DirectDraw reads dwSize to learn which version of the structure it was given, so it has to
    // be set before the call.
    caps.dwSize = sizeof(caps);
    directDraw->GetCaps(&caps, nullptr);
    DDSCAPS2 memoryCaps{};
    memoryCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    DWORD total = 0, free = 0;
    directDraw->GetAvailableVidMem(&memoryCaps, &total, &free);
    IDirect3D7 *direct3D = nullptr;
    if (directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<LPVOID *>(&direct3D)) ==
        DD_OK) {
        direct3D->EnumDevices(CountDevice, &count);
        direct3D->Release();
    }
    directDraw->Release();
    return TRUE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    platform::MachineProfile profile;
    std::string error;
    // The explicit size keeps NUL bytes of the input inside the string handed to the parser.
    if (!platform::ParseProfile(std::string(reinterpret_cast<const char *>(data), size), &profile,
                                &error)) {
        // A refusal is always one line with a reason.
        if (error.empty() || error.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    platform::test::Reset();
    platform::test::UseProfile(profile);
    // The flag adds secondary display devices attached to the desktop, so that VisitDriver sees
    // more than the primary one.
    DirectDrawEnumerateExA(VisitDriver, nullptr, DDENUM_ATTACHEDSECONDARYDEVICES);
    return 0;
}
