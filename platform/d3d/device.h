// IDirect3DDevice7, drawn by the rasterizer or by OpenGL (its profile says). Failure injection
// (machine profile FailureRule.operation, no tags): "IDirect3DDevice7::EnumTextureFormats",
// "IDirect3DDevice7::BeginScene", "IDirect3DDevice7::Clear",
// "IDirect3DDevice7::SetViewport", "IDirect3DDevice7::Load",
// "IDirect3DDevice7::DrawPrimitive", "IDirect3DDevice7::DrawIndexedPrimitive",
// "IDirect3DDevice7::DrawPrimitiveVB", "IDirect3DDevice7::DrawIndexedPrimitiveVB".
#pragma once

#include "platform/d3d/device_backend.h"
#include "platform/d3d/device_state.h"
#include "platform/d3d/raster/rasterizer.h"
#include "platform/d3d/vertex_format.h"
#include "platform/machine/machine_profile.h"

#include <d3d.h>

#include <initializer_list>

namespace platform::d3d {

class Device final : public IDirect3DDevice7 {
public:
    // A device drawing into `target` (and the z-buffer attached to it now).
    static HRESULT Create(IDirect3D7 *direct3D, const DeviceProfile &profile,
                          IDirectDrawSurface7 *target, IDirect3DDevice7 **device);

    HRESULT QueryInterface(REFIID iid, LPVOID *object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCaps(LPD3DDEVICEDESC7 desc) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT GetDirect3D(LPDIRECT3D7 *direct3D) override;
    HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7 *target) override;
    HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR colour, D3DVALUE z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) override;
    HRESULT SetViewport(LPD3DVIEWPORT7 viewport) override;
    HRESULT GetViewport(LPD3DVIEWPORT7 viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                          DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                 DWORD vertexCount, LPWORD indices, DWORD indexCount,
                                 DWORD flags) override;
    HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE type, LPDIRECT3DVERTEXBUFFER7 buffer,
                            DWORD startVertex, DWORD vertexCount, DWORD flags) override;
    HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, LPDIRECT3DVERTEXBUFFER7 buffer,
                                   DWORD startVertex, DWORD vertexCount, LPWORD indices,
                                   DWORD indexCount, DWORD flags) override;
    HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 *texture) override;
    HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 LPDWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT Load(LPDIRECTDRAWSURFACE7 destination, LPPOINT destPoint, LPDIRECTDRAWSURFACE7 source,
                 LPRECT sourceRect, DWORD flags) override;

private:
    Device(IDirect3D7 *direct3D, const DeviceProfile &profile, IDirectDrawSurface7 *target,
           IDirectDrawSurface7 *zBuffer, DWORD width, DWORD height);
    ~Device();

    // The target and depth memory clipped to the viewport; an error when the
    // target cannot be drawn (lost).
    HRESULT PrepareTarget(raster::RasterTarget *target) const;
    // A draw or clear is about to use these memories (null: none): what the
    // other renderer did to them reaches them first. A device drawing on the
    // processor gets what the GPU drew there; a device drawing on the GPU
    // gets what the rasterizer has queued.
    void TakeOtherRenderersWork(std::initializer_list<const uint8_t *> memories) const;
    // A draw or clear wrote the target's colour and/or depth memory.
    void MarkWritten(bool colour, bool depth) const;
    // Validates and draws vertices (or indexed vertices) of one primitive.
    HRESULT Draw(const char *operation, D3DPRIMITIVETYPE type, const uint8_t *vertices,
                 const VertexLayout &layout, DWORD vertexCount, const WORD *indices,
                 DWORD indexCount);

    ULONG references_ = 1;
    IDirect3D7 *direct3D_;
    DeviceProfile profile_;
    const DeviceBackend &backend_;
    IDirectDrawSurface7 *target_;
    IDirectDrawSurface7 *zBuffer_; // null without one
    IDirectDrawSurface7 *textures_[kTextureStages] = {};
    DeviceState state_;
    D3DVIEWPORT7 viewport_{};
    D3DMATRIX transforms_[3] = {};
    bool inScene_ = false;
};

} // namespace platform::d3d
