/*
 * Opens DirectDraw and Direct3D on a simulated machine and offers helpers that build surfaces,
 * draw quads and read pixels back. SetUp installs a default machine through UseMachine; a test may
 * call that again for other drivers and then CreateDevice or FullScreenChain, which fill the
 * shared object members. ReleaseAll drops those members and nulls them, so it can run repeatedly.
 * CreateDevice overwrites them without releasing, so a second device in one test needs ReleaseAll
 * and UseMachine first. The drawing fixture picks the device GUID from the test parameter.
 */
#include "d3d_fixture.h"

#include <cstring>

namespace d3d_test {

void Direct3DTest::SetUp() {
    platform::test::Reset();
    UseMachine({platform::DriverProfile{}});
}

void Direct3DTest::TearDown() {
    ReleaseAll();
    platform::test::Reset();
}

void Direct3DTest::ReleaseAll() {
    // Users go before what they use: the device before its z-buffer and target, and the DirectDraw
    // object last.
    for (IUnknown **object :
         {reinterpret_cast<IUnknown **>(&device_), reinterpret_cast<IUnknown **>(&zBuffer_),
          reinterpret_cast<IUnknown **>(&target_), reinterpret_cast<IUnknown **>(&direct3D_),
          reinterpret_cast<IUnknown **>(&directDraw_)}) {
        if (*object)
            (*object)->Release();
        *object = nullptr;
    }
}

void Direct3DTest::UseMachine(std::vector<platform::DriverProfile> drivers,
                              std::vector<platform::FailureRule> failures) {
    // The old objects were opened on the previous machine, so they go before the profile is
    // replaced, and DirectDraw is opened only once the new one is in place.
    ReleaseAll();
    platform::MachineProfile profile;
    profile.desktopWidth = 1024;
    profile.desktopHeight = 768;
    profile.desktopBpp = 32;
    profile.drivers = std::move(drivers);
    profile.failures = std::move(failures);
    platform::test::UseProfile(profile);
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID *>(&directDraw_),
                                 IID_IDirectDraw7, nullptr),
              DD_OK);
    ASSERT_EQ(directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(directDraw_->QueryInterface(IID_IDirect3D7, reinterpret_cast<LPVOID *>(&direct3D_)),
              DD_OK);
}

IDirectDrawSurface7 *Direct3DTest::CreateSurface(DWORD width, DWORD height, DWORD caps,
                                                 const DDPIXELFORMAT &format) {
    DDSURFACEDESC2 desc = test_support::SurfaceDescription(width, height, caps, format);
    IDirectDrawSurface7 *surface = nullptr;
    // A failure is recorded without stopping the test, so callers check the pointer. The caller
    // owns the reference.
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
}

void Direct3DTest::CreateDevice(const DDPIXELFORMAT &target, const DDPIXELFORMAT *zFormat,
                                DWORD memory) {
    target_ = CreateSurface(32, 32, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | memory, target);
    ASSERT_NE(target_, nullptr);
    if (zFormat) {
        zBuffer_ = CreateSurface(32, 32, DDSCAPS_ZBUFFER | memory, *zFormat);
        ASSERT_NE(zBuffer_, nullptr);
        // Attached before the device is created, since the device's starting ZENABLE depends on
        // it.
        ASSERT_EQ(target_->AddAttachedSurface(zBuffer_), DD_OK);
    }
    ASSERT_EQ(direct3D_->CreateDevice(deviceGuid_, target_, &device_), D3D_OK);
}

IDirectDrawSurface7 *Direct3DTest::FullScreenChain(HWND window) {
    if (directDraw_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK ||
        directDraw_->SetDisplayMode(640, 480, 32, 0, 0) != DD_OK) {
        ADD_FAILURE() << "no full screen at 640x480x32";
        return nullptr;
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    IDirectDrawSurface7 *front = nullptr;
    EXPECT_EQ(directDraw_->CreateSurface(&desc, &front, nullptr), DD_OK);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // target_ takes its own reference to the back buffer, which ReleaseAll drops. The front is
    // kept in no member, so the caller releases it.
    if (front && front->GetAttachedSurface(&caps, &target_) != DD_OK) {
        ADD_FAILURE() << "a chain without a back buffer";
        front->Release();
        return nullptr;
    }
    return front;
}

uint32_t Direct3DTest::PixelAt(IDirectDrawSurface7 *surface, int x, int y) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    // Rows are lPitch bytes apart, which may exceed the width. In a 16-bit surface pixel (31, 2)
    // is at 2 * lPitch + 62, and two bytes are copied, leaving the upper half of value zero.
    const uint8_t *row = static_cast<const uint8_t *>(desc.lpSurface) + y * desc.lPitch;
    uint32_t value = 0;
    std::memcpy(&value, row + x * (desc.ddpfPixelFormat.dwRGBBitCount / 8),
                desc.ddpfPixelFormat.dwRGBBitCount / 8);
    surface->Unlock(nullptr);
    return value;
}

D3DTLVERTEX Direct3DTest::Vertex(float x, float y, D3DCOLOR colour, float u, float v) {
    D3DTLVERTEX vertex{};
    vertex.sx = x;
    vertex.sy = y;
    // Half depth passes against a buffer cleared to 1.0 and fails against a stored 0 under the
    // default LESSEQUAL test.
    vertex.sz = 0.5f;
    vertex.rhw = 1.0f;
    vertex.color = colour;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

void Direct3DDrawingTest::SetUp() {
    Direct3DTest::SetUp();
    // Replaces the machine the base class just installed. The GUID takes effect when CreateDevice
    // reads it later.
    UseMachine({test_support::DriverWithOpenGlHal()});
    deviceGuid_ = GetParam() == platform::DeviceRenderer::OpenGL ? IID_IDirect3DHALDevice
                                                                 : IID_IDirect3DRGBDevice;
}

void Direct3DDrawingTest::QuadScene(D3DCOLOR colour, float width, float height) {
    D3DTLVERTEX v[4] = {Vertex(0, 0, colour), Vertex(width, 0, colour), Vertex(0, height, colour),
                        Vertex(width, height, colour)};
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

// Pixel 5 gets u = (5 + 0.5) / 32, the centre of texel 5.
void Direct3DDrawingTest::TexelPerPixelQuad(D3DCOLOR colour) {
    // Texel centres lie half a texel in: the quad starts half a pixel out.
    D3DTLVERTEX v[4] = {Vertex(-0.5f, -0.5f, colour, 0, 0), Vertex(31.5f, -0.5f, colour, 1, 0),
                        Vertex(-0.5f, 31.5f, colour, 0, 1), Vertex(31.5f, 31.5f, colour, 1, 1)};
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0), D3D_OK);
}

void Direct3DDrawingTest::BlendByAdding() {
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE), D3D_OK);
}

// gtest appends this to the test names, so it must stay alphanumeric.
std::string RendererName(const ::testing::TestParamInfo<platform::DeviceRenderer> &info) {
    return info.param == platform::DeviceRenderer::OpenGL ? "OpenGL" : "Rasterizer";
}

} // namespace d3d_test
