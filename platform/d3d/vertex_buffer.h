// System-memory vertex buffers.
#pragma once

#include "platform/d3d/vertex_format.h"

#include <d3d.h>

#include <vector>

namespace platform::d3d {

// The byte vector gets its size in the constructor and is not resized afterwards, so pointers from
// Lock and Data keep their address until the object is deleted.
class VertexBuffer final : public IDirect3DVertexBuffer7 {
public:
    VertexBuffer(const D3DVERTEXBUFFERDESC &desc, const VertexLayout &layout);

    // The buffer behind an interface made by the stand-in, else null.
    static VertexBuffer *From(IDirect3DVertexBuffer7 *buffer);

    HRESULT QueryInterface(REFIID iid, LPVOID *object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Lock(DWORD flags, LPVOID *data, LPDWORD size) override;
    HRESULT Unlock() override;
    HRESULT GetVertexBufferDesc(LPD3DVERTEXBUFFERDESC desc) override;

    bool Locked() const { return locked_; }
    DWORD VertexCount() const { return desc_.dwNumVertices; }
    const VertexLayout &Layout() const { return layout_; }
    const uint8_t *Data() const { return data_.data(); }

private:
    // Private, so that the object ends through Release and cannot live on the stack.
    ~VertexBuffer() = default;

    // The creator owns this first reference and gives it up with Release.
    ULONG references_ = 1;
    D3DVERTEXBUFFERDESC desc_;
    VertexLayout layout_;
    std::vector<uint8_t> data_;
    // A flag, not a count: a second Lock fails instead of nesting.
    bool locked_ = false;
};

} // namespace platform::d3d
