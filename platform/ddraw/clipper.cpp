/*
 * Keeps one window handle in a reference-counted object. From recognises such an object behind an
 * interface pointer by asking QueryInterface for a private marker. Blits then read the handle
 * through Window.
 */
#include "platform/ddraw/clipper.h"

namespace platform::ddraw {
namespace {

// Tells our clippers apart from foreign implementations of the interface.
const GUID kClipperMarker = {
    0x593817a0, 0x7db3, 0x11cf, {0xa2, 0xde, 0, 0xaa, 0, 0xb9, 0x33, 0x56}};

} // namespace

Clipper *Clipper::From(IDirectDrawClipper *clipper) {
    if (clipper == nullptr)
        return nullptr;
    void *self = nullptr;
    if (clipper->QueryInterface(kClipperMarker, &self) != DD_OK)
        return nullptr;
    // The cast is exact because the marker branch stores a Clipper pointer, not an interface
    // pointer. No reference comes with it, so the caller's own must keep the object alive.
    return static_cast<Clipper *>(self);
}

HRESULT Clipper::QueryInterface(REFIID iid, LPVOID *object) {
    if (object == nullptr)
        return DDERR_INVALIDPARAMS;
    if (iid == kClipperMarker) {
        *object = this; // no reference: only our own look-up asks for it
        return DD_OK;
    }
    if (iid == IID_IUnknown) {
        AddRef();
        *object = static_cast<IDirectDrawClipper *>(this);
        return DD_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Clipper::AddRef() {
    return ++references_;
}

ULONG Clipper::Release() {
    ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND window) {
    // A null window is accepted and detaches the current one, after which Blt treats the primary
    // as unclipped.
    if (flags != 0 || (window != nullptr && !IsWindow(window)))
        return DDERR_INVALIDPARAMS;
    window_ = window;
    return DD_OK;
}

HRESULT Clipper::GetHWnd(HWND *window) {
    if (window == nullptr)
        return DDERR_INVALIDPARAMS;
    *window = window_;
    return DD_OK;
}

} // namespace platform::ddraw
