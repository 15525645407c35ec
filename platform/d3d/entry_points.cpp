// The exported functions of ddraw.dll: driver enumeration and object creation.
// The library holds two rooms, DirectDraw and Direct3D above it, over the
// window layer; its entry sits at the top, where the rooms are joined.
//
// How a lower room reaches a higher one: it never names it. It declares in
// its own header a record of the functions it needs and a Set... call for it,
// and calls through the record, doing nothing (or answering as a machine
// without the feature would) while nothing is set. The higher room hands its
// functions down when the program starts using it: here, at every creation
// of a DirectDraw object, before which no surface, Direct3D object or device
// can exist.
#include "platform/d3d/direct3d.h"
#include "platform/d3d/formats.h"
#include "platform/d3d/gl/renderer.h"
#include "platform/d3d/raster/rasterizer.h"
#include "platform/d3d/raster/workers.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/drivers.h"
#include "platform/ddraw/notifications.h"
#include "platform/ddraw/surface_access.h"
#include "platform/host/gl_context.h"
#include "platform/machine/machine_profile.h"
#include "platform/win32/host_messages.h"

#include <vector>

namespace {

void JoinRooms() {
    // DirectDraw hears of focus and desktop changes from the window layer.
    platform::win32::DisplayNotifications display;
    display.windowDeactivated = platform::ddraw::OnWindowDeactivated;
    display.windowActivated = platform::ddraw::OnWindowActivated;
    display.displayChanged = platform::ddraw::OnDisplayChanged;
    display.pictureWanted = platform::ddraw::FinishQueuedDrawing;
    platform::win32::SetDisplayNotifications(display);
    // Direct3D objects come from DirectDraw objects, and surface operations
    // finish what the renderers have queued and read back what the GPU drew
    // into the memory they touch.
    platform::ddraw::Direct3DHooks direct3D;
    direct3D.createDirect3D = platform::d3d::CreateDirect3D;
    // Both renderers: the GL one has nothing to do while no GL device drew.
    direct3D.finishQueuedDrawing = [] {
        platform::d3d::raster::FinishDrawing();
        platform::d3d::gl::FinishDrawing();
    };
    direct3D.startQueuedDrawing = [] { platform::d3d::raster::StartDrawing(); };
    direct3D.queuedDrawingUnderway = platform::d3d::raster::DrawingUnderway;
    direct3D.runInParts = platform::d3d::raster::RunInParts;
    direct3D.forgetMemory = platform::d3d::gl::ForgetMemory;
    direct3D.readBackMemory = platform::d3d::gl::ReadBackMemory;
    direct3D.writeIntoPicture = platform::d3d::gl::WriteIntoPicture;
    // Pictures the GPU holds are copied and shown from there.
    direct3D.copyPicture = [](const platform::ddraw::SurfaceMemory &source, int sourceLeft,
                              int sourceTop, const platform::ddraw::SurfaceMemory &destination,
                              uint64_t newContents, int left, int top, int right, int bottom) {
        return platform::d3d::gl::CopyPicture(platform::d3d::ColourViewOf(source), sourceLeft,
                                              sourceTop, platform::d3d::ColourViewOf(destination),
                                              newContents, left, top, right, bottom);
    };
    direct3D.presentPicture = [](HWND window, const platform::ddraw::SurfaceMemory &memory,
                                 int left, int top) {
        return platform::d3d::gl::PresentPicture(window, platform::d3d::ColourViewOf(memory), left,
                                                 top);
    };
    direct3D.holdsPicture = [](const platform::ddraw::SurfaceMemory &memory) {
        return platform::d3d::gl::HoldsPicture(platform::d3d::ColourViewOf(memory));
    };
    platform::ddraw::SetDirect3DHooks(direct3D);
    // The GL renderer's objects end with the host's context, what they drew
    // read back first.
    platform::host::SetBeforeGlContextEnds(platform::d3d::gl::ReleaseAll);
}

} // namespace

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
        std::vector<char> description(drivers[i].description.begin(), drivers[i].description.end());
        description.push_back('\0');
        std::vector<char> name(drivers[i].name.begin(), drivers[i].name.end());
        name.push_back('\0');
        if (!callback(i == 0 ? nullptr : &guid, description.data(), name.data(), context, nullptr))
            break;
    }
    return DD_OK;
}

extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID *guid, LPVOID *directDraw, REFIID iid,
                                             IUnknown *outer) {
    if (directDraw == nullptr || outer != nullptr || iid != IID_IDirectDraw7)
        return DDERR_INVALIDPARAMS;
    int driver = platform::ddraw::FindDriver(guid);
    if (driver < 0)
        return DDERR_INVALIDDIRECTDRAWGUID;
    HRESULT injected = platform::InjectedResult("DirectDrawCreateEx");
    if (injected != DD_OK)
        return injected;
    JoinRooms();
    *directDraw = static_cast<IDirectDraw7 *>(new platform::ddraw::DirectDraw(driver));
    return DD_OK;
}
