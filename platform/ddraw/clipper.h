// A DirectDraw clipper: limits blits to the primary surface to the visible
// client area of its window.
#pragma once

#include <ddraw.h>

namespace platform::ddraw {

class Clipper final : public IDirectDrawClipper {
public:
    Clipper() = default;
    Clipper(const Clipper &) = delete;
    Clipper &operator=(const Clipper &) = delete;

    static Clipper *From(IDirectDrawClipper *clipper);

    HRESULT QueryInterface(REFIID iid, LPVOID *object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;
    HRESULT GetHWnd(HWND *window) override;

    HWND Window() const { return window_; }

private:
    ~Clipper() = default;
    ULONG references_ = 1;
    HWND window_ = nullptr;
};

} // namespace platform::ddraw
