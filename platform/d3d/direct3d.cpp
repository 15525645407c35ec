// IDirect3D7, obtained from a DirectDraw object. Failure injection (machine
// profile FailureRule.operation): "IDirect3D7::EnumDevices",
// "IDirect3D7::EnumZBufferFormats", "IDirect3D7::CreateDevice" (tag: the
// device name, e.g. "RGB Emulation"), "IDirect3D7::CreateVertexBuffer", and
// "IDirect3DVertexBuffer7::Lock".
#include "platform/d3d/direct3d.h"

#include "platform/d3d/device.h"
#include "platform/d3d/device_list.h"
#include "platform/d3d/vertex_buffer.h"
#include "platform/ddraw/surface_access.h"

#include <new>
#include <string>
#include <vector>

namespace platform::d3d {
namespace {

// Vertex buffers beyond this size are refused rather than allocated.
constexpr DWORD kMaxBufferVertices = 1u << 20;

// Every lookup goes through the driver index given at creation. The enumerating and creating
// methods share one order: check the arguments, then ask for an injected failure, then do the
// work, so a call with bad arguments gets its ordinary error even when a failure is set up.
class Direct3D final : public IDirect3D7 {
public:
    // The reference taken here keeps the DirectDraw object alive as long as this one and is given
    // back in the destructor.
    Direct3D(IDirectDraw7 *directDraw, int driver) : directDraw_(directDraw), driver_(driver) {
        directDraw_->AddRef();
    }

    // Both accepted interfaces yield the same pointer with one more reference, which the caller
    // must release. Any other interface sets *object to null.
    HRESULT QueryInterface(REFIID iid, LPVOID *object) override {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDirect3D7) {
            AddRef();
            *object = static_cast<IDirect3D7 *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The count is kept in a local because the member is gone once the object deletes itself.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) override {
        if (callback == nullptr)
            return DDERR_INVALIDPARAMS;
        if (HRESULT injected = InjectedResult("IDirect3D7::EnumDevices"); FAILED(injected))
            return injected;
        for (const DeviceProfile &device : DevicesOfDriver(driver_)) {
            // The callback takes writable, null-terminated strings, so each device gets fresh
            // copies and a callback that edits them cannot alter the profile.
            std::vector<char> description(device.description.begin(), device.description.end());
            description.push_back('\0');
            std::vector<char> name(device.name.begin(), device.name.end());
            name.push_back('\0');
            D3DDEVICEDESC7 desc = DescribeDevice(device);
            // Cancelling only ends the enumeration early; the call still reports success.
            if (callback(description.data(), name.data(), &desc, context) == D3DENUMRET_CANCEL)
                break;
        }
        return D3D_OK;
    }

    // *device is cleared before the other checks, so it is null after a refusal here. The injected
    // failure has to wait for FindDevice, because its tag is the name of the device found.
    HRESULT CreateDevice(REFCLSID deviceGuid, LPDIRECTDRAWSURFACE7 renderTarget,
                         LPDIRECT3DDEVICE7 *device) override {
        if (device == nullptr)
            return DDERR_INVALIDPARAMS;
        *device = nullptr;
        DeviceProfile profile;
        if (renderTarget == nullptr || !FindDevice(driver_, deviceGuid, &profile))
            return DDERR_INVALIDPARAMS;
        if (HRESULT injected = InjectedResult("IDirect3D7::CreateDevice", profile.name.c_str());
            FAILED(injected))
            return injected;
        return Device::Create(this, profile, renderTarget, device);
    }

    HRESULT CreateVertexBuffer(LPD3DVERTEXBUFFERDESC desc, LPDIRECT3DVERTEXBUFFER7 *buffer,
                               DWORD flags) override {
        if (buffer == nullptr)
            return DDERR_INVALIDPARAMS;
        *buffer = nullptr;
        // The vertex count must lie between 1 and 1048576 (1 << 20), both included.
        if (desc == nullptr || desc->dwSize != sizeof(D3DVERTEXBUFFERDESC) ||
            desc->dwNumVertices == 0 || desc->dwNumVertices > kMaxBufferVertices)
            return DDERR_INVALIDPARAMS;
        VertexLayout layout;
        // A vertex format that yields no layout has its own error code, distinct from a malformed
        // description.
        if (!LayoutOf(desc->dwFVF, &layout))
            return D3DERR_INVALIDVERTEXFORMAT;
        if (HRESULT injected = InjectedResult("IDirect3D7::CreateVertexBuffer"); FAILED(injected))
            return injected;
        // The nothrow form turns exhausted memory into an error code instead of letting an
        // exception cross the COM interface.
        VertexBuffer *created = new (std::nothrow) VertexBuffer(*desc, layout);
        if (created == nullptr)
            return DDERR_OUTOFMEMORY;
        *buffer = created;
        return D3D_OK;
    }

    HRESULT EnumZBufferFormats(REFCLSID deviceGuid, LPD3DENUMPIXELFORMATSCALLBACK callback,
                               LPVOID context) override {
        DeviceProfile profile;
        if (callback == nullptr || !FindDevice(driver_, deviceGuid, &profile))
            return DDERR_INVALIDPARAMS;
        if (HRESULT injected = InjectedResult("IDirect3D7::EnumZBufferFormats"); FAILED(injected))
            return injected;
        // Iterates by value, so the callback receives a pointer to a copy that lasts for that call
        // only.
        for (DDPIXELFORMAT format : ZBufferFormatsOf(profile)) {
            if (callback(&format, context) == D3DENUMRET_CANCEL)
                break;
        }
        return D3D_OK;
    }

    HRESULT EvictManagedTextures() override { return D3D_OK; }

private:
    // Private, so that the object can end only through Release.
    ~Direct3D() { directDraw_->Release(); }

    ULONG references_ = 1;
    IDirectDraw7 *directDraw_;
    int driver_;
};

} // namespace

// The new object starts with one reference, which belongs to the caller. Null comes back for a
// null DirectDraw object or when memory runs out.
IDirect3D7 *CreateDirect3D(IDirectDraw7 *directDraw, int driverIndex) {
    if (directDraw == nullptr)
        return nullptr;
    return new (std::nothrow) Direct3D(directDraw, driverIndex);
}

} // namespace platform::d3d
