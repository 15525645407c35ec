// The DirectDraw object of one driver: caps, display modes, cooperative
// level, surface and clipper creation, video memory and vertical blank.
//
// Operations a machine profile can make fail (FailureRule::operation, with
// the tag FailureRule::when may name):
//   "DirectDrawCreateEx"
//   "IDirectDraw7::CreateSurface"        "primary", "flippingchain", "offscreen",
//                                        "zbuffer", "texture"
//   "IDirectDraw7::SetCooperativeLevel"  "normal", "fullscreen"
//   "IDirectDraw7::SetDisplayMode", "IDirectDraw7::CreateClipper",
//   "IDirectDraw7::GetAvailableVidMem", "IDirectDraw7::WaitForVerticalBlank",
//   "IDirectDraw7::TestCooperativeLevel"
//   "IDirectDrawSurface7::Flip", "IDirectDrawSurface7::Blt", "IDirectDrawSurface7::Lock",
//   "IDirectDrawSurface7::Restore", "IDirectDrawSurface7::AddAttachedSurface",
//   "IDirectDrawSurface7::GetSurfaceDesc"
#pragma once

#include "platform/ddraw/display_state.h"

#include <ddraw.h>

#include <memory>

namespace platform::ddraw {

class DirectDraw final : public IDirectDraw7 {
public:
    explicit DirectDraw(int driver);
    DirectDraw(const DirectDraw &) = delete;
    DirectDraw &operator=(const DirectDraw &) = delete;

    static DirectDraw *From(IDirectDraw7 *directDraw);

    // IUnknown
    HRESULT QueryInterface(REFIID iid, LPVOID *object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDirectDraw7
    HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER *clipper, IUnknown *outer) override;
    HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7 *surface,
                          IUnknown *outer) override;
    HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 desc, LPVOID context,
                             LPDDENUMMODESCALLBACK2 callback) override;
    HRESULT FlipToGDISurface() override;
    HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override;
    HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate,
                           DWORD flags) override;
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;
    HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) override;
    HRESULT RestoreAllSurfaces() override;
    HRESULT TestCooperativeLevel() override;

    int Driver() const { return state_->driver; }
    const std::shared_ptr<DisplayState> &State() const { return state_; }

private:
    ~DirectDraw();
    void EnterFullScreen(HWND window);
    void LeaveFullScreen();
    // The display format and size the primary surface has now.
    void DisplayShape(DWORD *width, DWORD *height, DWORD *bpp) const;

    ULONG references_ = 1;
    std::shared_ptr<DisplayState> state_;
};

} // namespace platform::ddraw
