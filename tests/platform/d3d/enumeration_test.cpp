// What Direct3D reports: devices, their descriptions, z-buffer and texture
// formats.
#include "d3d_fixture.h"

#include <cstdlib>
#include <string>

namespace d3d_test {
namespace {

struct SeenDevice {
    std::string description, name;
    D3DDEVICEDESC7 desc;
};

HRESULT CALLBACK CollectDevice(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc,
                               LPVOID context) {
    static_cast<std::vector<SeenDevice> *>(context)->push_back({description, name, *desc});
    return D3DENUMRET_OK;
}

HRESULT CALLBACK CollectFormat(LPDDPIXELFORMAT format, LPVOID context) {
    static_cast<std::vector<DDPIXELFORMAT> *>(context)->push_back(*format);
    return D3DENUMRET_OK;
}

std::vector<SeenDevice> Devices(IDirect3D7 *direct3D) {
    std::vector<SeenDevice> seen;
    EXPECT_EQ(direct3D->EnumDevices(CollectDevice, &seen), D3D_OK);
    return seen;
}

using Direct3DEnumeration = Direct3DTest;

TEST_F(Direct3DEnumeration, EveryDriverOffersRgbEmulationDescribedTruthfully) {
    unsetenv("BOBLING_ENABLE_REFERENCE_DEVICE");
    const std::vector<SeenDevice> devices = Devices(direct3D_);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "RGB Emulation");
    EXPECT_EQ(devices[0].description, "Microsoft Direct3D RGB Software Emulation");
    const D3DDEVICEDESC7 &d = devices[0].desc;
    EXPECT_TRUE(d.deviceGUID == IID_IDirect3DRGBDevice);
    EXPECT_EQ(d.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION, 0u);
    EXPECT_EQ(d.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
    EXPECT_EQ(d.dwDeviceRenderBitDepth, DWORD(DDBD_16 | DDBD_24 | DDBD_32));
    EXPECT_EQ(d.dpcTriCaps.dwZCmpCaps, 0xFFu) << "all eight z functions";
    EXPECT_EQ(d.dpcTriCaps.dwSrcBlendCaps, 0x1FFFu);
    EXPECT_EQ(d.dpcTriCaps.dwDestBlendCaps, 0x3FFu);
    EXPECT_NE(d.dpcTriCaps.dwTextureFilterCaps & D3DPTFILTERCAPS_LINEAR, 0u);
    EXPECT_NE(d.dpcTriCaps.dwTextureAddressCaps & D3DPTADDRESSCAPS_MIRROR, 0u);
    EXPECT_NE(d.dpcTriCaps.dwShadeCaps & D3DPSHADECAPS_SPECULARGOURAUDRGB, 0u);
    EXPECT_GE(d.dwMaxTextureWidth, 256u);
    EXPECT_GE(d.wMaxTextureBlendStages, 2);
}

TEST_F(Direct3DEnumeration, TheReferenceDeviceNeedsTheEnvironmentSwitch) {
    setenv("BOBLING_ENABLE_REFERENCE_DEVICE", "1", 1);
    const std::vector<SeenDevice> devices = Devices(direct3D_);
    unsetenv("BOBLING_ENABLE_REFERENCE_DEVICE");
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices[1].desc.deviceGUID == IID_IDirect3DRefDevice);
    EXPECT_EQ(Devices(direct3D_).size(), 1u);
    // Without the switch it cannot be created either.
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    IDirect3DDevice7 *reference = nullptr;
    EXPECT_EQ(direct3D_->CreateDevice(IID_IDirect3DRefDevice, target_, &reference),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(reference, nullptr);
}

TEST_F(Direct3DEnumeration, AProfileDescribesOtherDevices) {
    platform::DriverProfile driver;
    driver.devicesGiven = true;
    platform::DeviceProfile hal;
    hal.name = "Direct3D HAL";
    hal.description = "Microsoft Direct3D Hardware acceleration through Direct3D HAL";
    hal.guid = IID_IDirect3DHALDevice;
    hal.hardware = true;
    hal.renderBitDepths = DDBD_16;
    hal.zBufferFormatsGiven = true;
    hal.zBufferFormats = {DepthFormat(16, 0xFFFF)};
    driver.devices = {hal};
    UseMachine({driver});
    const std::vector<SeenDevice> devices = Devices(direct3D_);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "Direct3D HAL");
    EXPECT_NE(devices[0].desc.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION, 0u);
    EXPECT_EQ(devices[0].desc.dwDeviceRenderBitDepth, DWORD(DDBD_16));
    std::vector<DDPIXELFORMAT> formats;
    EXPECT_EQ(direct3D_->EnumZBufferFormats(IID_IDirect3DHALDevice, CollectFormat, &formats),
              D3D_OK);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(direct3D_->EnumZBufferFormats(IID_IDirect3DRGBDevice, CollectFormat, &formats),
              DDERR_INVALIDPARAMS);
}

TEST_F(Direct3DEnumeration, ZBufferFormatsComeInAnOrderThatNeedsSorting) {
    std::vector<DDPIXELFORMAT> formats;
    ASSERT_EQ(direct3D_->EnumZBufferFormats(IID_IDirect3DRGBDevice, CollectFormat, &formats),
              D3D_OK);
    struct Expected {
        DWORD bits, zMask, stencilMask;
    } expected[] = {
        {32, 0x00FFFFFF, 0xFF000000}, {16, 0xFFFF, 0}, {32, 0xFFFFFFFF, 0}, {32, 0x00FFFFFF, 0}};
    ASSERT_EQ(formats.size(), 4u);
    for (size_t i = 0; i < formats.size(); ++i) {
        EXPECT_NE(formats[i].dwFlags & DDPF_ZBUFFER, 0u);
        EXPECT_EQ(formats[i].dwZBufferBitDepth, expected[i].bits) << i;
        EXPECT_EQ(formats[i].dwZBitMask, expected[i].zMask) << i;
        EXPECT_EQ((formats[i].dwFlags & DDPF_STENCILBUFFER) ? formats[i].dwStencilBitMask : 0,
                  expected[i].stencilMask);
    }
}

TEST_F(Direct3DEnumeration, TextureFormatsIncludeOnesAProgramMustSkip) {
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    std::vector<DDPIXELFORMAT> formats;
    ASSERT_EQ(device_->EnumTextureFormats(CollectFormat, &formats), D3D_OK);
    int usable = 0, palettized = 0, fourCC = 0, eightBit = 0;
    for (const DDPIXELFORMAT &f : formats) {
        if (f.dwFlags & DDPF_PALETTEINDEXED8)
            ++palettized;
        else if (f.dwFlags & DDPF_FOURCC)
            ++fourCC;
        else if (f.dwRGBBitCount == 8 || (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xE0))
            ++eightBit;
        else
            ++usable;
    }
    EXPECT_EQ(usable, 6);
    EXPECT_EQ(palettized, 1);
    EXPECT_EQ(fourCC, 1);
    EXPECT_EQ(eightBit, 2) << "3-3-2 and 8-3-3-2";
}

} // namespace
} // namespace d3d_test
