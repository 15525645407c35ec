// A machine with one driver, a DirectDraw object in normal cooperative level,
// a 32x32 render target with an optional z-buffer, and a device on it.
#pragma once

#include "platform/testing/test_api.h"
#include "tests/support/pixel_formats.h"
#include "tests/support/software_device.h"

#include <d3d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace d3d_test {

using test_support::DepthFormat;
using test_support::KnownFormat;
using test_support::PixelFormat;
using test_support::RgbFormat;

class Direct3DTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a machine with these drivers and failures, then opens
    // DirectDraw and Direct3D on driver 0.
    void UseMachine(std::vector<platform::DriverProfile> drivers,
                    std::vector<platform::FailureRule> failures = {});
    IDirectDrawSurface7 *CreateSurface(DWORD width, DWORD height, DWORD caps,
                                       const DDPIXELFORMAT &format);
    // The render target (and z-buffer when a format is given) in that memory
    // and a device on it.
    void CreateDevice(const DDPIXELFORMAT &target, const DDPIXELFORMAT *zFormat = nullptr,
                      DWORD memory = DDSCAPS_SYSTEMMEMORY);
    void ReleaseAll();
    // Full screen on the window at 640x480x32: a flipping chain with one back
    // buffer, which becomes target_; returns its front (null on failure).
    IDirectDrawSurface7 *FullScreenChain(HWND window);

    uint32_t PixelAt(IDirectDrawSurface7 *surface, int x, int y);
    static D3DTLVERTEX Vertex(float x, float y, D3DCOLOR colour = 0xFFFFFFFF, float u = 0,
                              float v = 0);

    IDirectDraw7 *directDraw_ = nullptr;
    IDirect3D7 *direct3D_ = nullptr;
    IDirectDrawSurface7 *target_ = nullptr;
    IDirectDrawSurface7 *zBuffer_ = nullptr;
    IDirect3DDevice7 *device_ = nullptr;
    GUID deviceGuid_ = IID_IDirect3DRGBDevice; // the device CreateDevice makes
};

// Drawing tests run on each renderer: the device of the parameter's renderer
// on a driver that offers both.
class Direct3DDrawingTest : public Direct3DTest,
                            public ::testing::WithParamInterface<platform::DeviceRenderer> {
protected:
    void SetUp() override;
    // A scene of one quad of that colour from (0, 0) to (width, height).
    void QuadScene(D3DCOLOR colour, float width, float height);
    // Draws, inside a scene, a quad over the 32x32 target that modulates
    // stage 0's texture by the colour, each pixel sampling the texel under it.
    void TexelPerPixelQuad(D3DCOLOR colour);
    // Blending that adds the drawn colour to the target's (ONE, ONE).
    void BlendByAdding();
};
std::string RendererName(const ::testing::TestParamInfo<platform::DeviceRenderer> &info);

} // namespace d3d_test
