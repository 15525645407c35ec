/*
 * Holds vertices in a byte vector and lends out a direct pointer to them. Lock and Unlock must
 * alternate, with locked_ as the state between them, and reference counting decides when the
 * object deletes itself.
 */
#include "platform/d3d/vertex_buffer.h"

#include "platform/machine/machine_profile.h"

namespace platform::d3d {

// The byte count is vertices times stride, so 100 vertices of 32 bytes take 3200, all zero at
// first.
VertexBuffer::VertexBuffer(const D3DVERTEXBUFFERDESC &desc, const VertexLayout &layout)
    : desc_(desc), layout_(layout), data_(static_cast<size_t>(desc.dwNumVertices) * layout.stride) {
    // GetVertexBufferDesc therefore reports system memory whatever caps the caller asked for.
    desc_.dwCaps |= D3DVBCAPS_SYSTEMMEMORY;
}

VertexBuffer *VertexBuffer::From(IDirect3DVertexBuffer7 *buffer) {
    return dynamic_cast<VertexBuffer *>(buffer);
}

HRESULT VertexBuffer::QueryInterface(REFIID iid, LPVOID *object) {
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDirect3DVertexBuffer7) {
        AddRef();
        *object = static_cast<IDirect3DVertexBuffer7 *>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG VertexBuffer::AddRef() {
    return ++references_;
}

ULONG VertexBuffer::Release() {
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT VertexBuffer::Lock(DWORD flags, LPVOID *data, LPDWORD size) {
    if (data == nullptr)
        return DDERR_INVALIDPARAMS;
    if (locked_)
        return D3DERR_VERTEXBUFFERLOCKED;
    // An injected failure returns before locked_ is set, so no Unlock is owed for it.
    if (HRESULT injected = InjectedResult("IDirect3DVertexBuffer7::Lock"); FAILED(injected))
        return injected;
    locked_ = true;
    *data = data_.data();
    if (size)
        *size = static_cast<DWORD>(data_.size());
    return D3D_OK;
}

HRESULT VertexBuffer::Unlock() {
    if (!locked_)
        return D3DERR_VERTEXBUFFERUNLOCKFAILED;
    locked_ = false;
    return D3D_OK;
}

HRESULT VertexBuffer::GetVertexBufferDesc(LPD3DVERTEXBUFFERDESC desc) {
    if (desc == nullptr || desc->dwSize != sizeof(D3DVERTEXBUFFERDESC))
        return DDERR_INVALIDPARAMS;
    *desc = desc_;
    return D3D_OK;
}

} // namespace platform::d3d
