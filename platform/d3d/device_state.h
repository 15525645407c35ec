// The render states and texture-stage states of a device, with the values a
// new device starts with, and their translation into the rasterizer's state.
#pragma once

#include "platform/d3d/raster/raster_types.h"

#include <d3d.h>

#include <array>

namespace platform::d3d {

constexpr DWORD kTextureStages = 8;

class DeviceState {
public:
    // The creation state; depth testing starts on when a z-buffer is attached.
    explicit DeviceState(bool zBufferAttached);

    // DDERR_INVALIDPARAMS for a state the device does not know.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD *value) const;
    HRESULT SetStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    HRESULT GetStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD *value) const;

    // Everything but the textures, which the device fills in.
    raster::RasterState ToRaster() const;

private:
    static constexpr size_t kRenderStates = 256;
    static constexpr size_t kStageStates = D3DTSS_TEXTURETRANSFORMFLAGS + 1;
    std::array<DWORD, kRenderStates> render_{};
    std::array<std::array<DWORD, kStageStates>, kTextureStages> stages_{};
};

} // namespace platform::d3d
