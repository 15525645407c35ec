// The exported functions of ddraw.dll: driver enumeration and object creation.
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/drivers.h"
#include "platform/machine/machine_profile.h"

#include <vector>

// Lists the primary driver first and then, if asked, the others in the order of Drivers(). Unknown
// flag bits are refused before any callback runs.
extern "C" HRESULT WINAPI DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context,
                                                 DWORD flags) {
    constexpr DWORD kKnown = DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES |
                             DDENUM_NONDISPLAYDEVICES;
    if (callback == nullptr || (flags & ~kKnown) != 0)
        return DDERR_INVALIDPARAMS;
    std::vector<platform::ddraw::Driver> drivers = platform::ddraw::Drivers();
    for (size_t i = 0; i < drivers.size(); ++i) {
        // Further monitors are attached secondary devices: listed only on request.
        if (i > 0 && !(flags & DDENUM_ATTACHEDSECONDARYDEVICES))
            break;
        GUID guid = drivers[i].guid;
        // The callback takes writable, zero-terminated strings, so it gets copies. They and the
        // GUID last only for this pass, and the program must copy what it keeps.
        std::vector<char> description(drivers[i].description.begin(), drivers[i].description.end());
        description.push_back('\0');
        std::vector<char> name(drivers[i].name.begin(), drivers[i].name.end());
        name.push_back('\0');
        // A zero result from the callback ends the listing, which still counts as success.
        if (!callback(i == 0 ? nullptr : &guid, description.data(), name.data(), context, nullptr))
            break;
    }
    return DD_OK;
}

extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID *guid, LPVOID *directDraw, REFIID iid,
                                             IUnknown *outer) {
    if (directDraw == nullptr || outer != nullptr || iid != IID_IDirectDraw7)
        return DDERR_INVALIDPARAMS;
    // The driver is looked up before any injected failure, so a wrong GUID reports its own error.
    int driver = platform::ddraw::FindDriver(guid);
    if (driver < 0)
        return DDERR_INVALIDDIRECTDRAWGUID;
    // Nothing has been created yet, so on failure the caller's pointer is left as it was. On
    // success the new object's first reference belongs to the caller.
    HRESULT injected = platform::InjectedResult("DirectDrawCreateEx");
    if (injected != DD_OK)
        return injected;
    *directDraw = static_cast<IDirectDraw7 *>(new platform::ddraw::DirectDraw(driver));
    return DD_OK;
}
