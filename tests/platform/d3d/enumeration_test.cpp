// What Direct3D reports: devices, their descriptions, z-buffer and texture
// formats.
#include "d3d_fixture.h"
#include "platform/d3d/device_list.h"
#include "platform/d3d/gl/renderer.h"
#include "platform/host/gl_context.h"
#include "tests/support/scoped_environment.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace d3d_test {
namespace {

// Checks what a Direct3D 7 object lists: its devices with their capability bits, its z-buffer
// formats and its texture formats. Enumeration hands each entry to a callback, and the callbacks
// here copy it into a vector passed through the context pointer, so a test can check count, order
// and contents once the call has returned. What is listed depends on two environment variables, on
// the machine a test installs with UseMachine, and on the host's OpenGL. Those settings must
// therefore be in place before the enumeration they are meant to affect.
struct SeenDevice {
    std::string description, name;
    D3DDEVICEDESC7 desc;
};

HRESULT CALLBACK CollectDevice(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc,
                               LPVOID context) {
    static_cast<std::vector<SeenDevice> *>(context)->push_back({description, name, *desc});
    return D3DENUMRET_OK;
}

// Appends without clearing, so a vector reused for a second successful enumeration would hold both
// lists.
HRESULT CALLBACK CollectFormat(LPDDPIXELFORMAT format, LPVOID context) {
    static_cast<std::vector<DDPIXELFORMAT> *>(context)->push_back(*format);
    return D3DENUMRET_OK;
}

// Starts from an empty vector on each call, so lists taken before and after a change can be
// compared. A failed enumeration is recorded but does not stop the test; the caller's size check
// does that before it indexes.
std::vector<SeenDevice> Devices(IDirect3D7 *direct3D) {
    std::vector<SeenDevice> seen;
    EXPECT_EQ(direct3D->EnumDevices(CollectDevice, &seen), D3D_OK);
    return seen;
}

using Direct3DEnumeration = Direct3DTest;

TEST_F(Direct3DEnumeration, EveryDriverOffersRgbEmulationDescribedTruthfully) {
    // A value inherited from the shell would add a second device and fail the size check.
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
    // 0x1FFF is the low thirteen bits, one for each source blend factor. The destination mask
    // 0x3FF on the next line has ten, because the last three factors, D3DPBLENDCAPS_SRCALPHASAT
    // and the two BOTH ones, are for the source only.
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
    // Cleared before the assertion, which returns from the test on failure and would leave the
    // variable set for later tests.
    unsetenv("BOBLING_ENABLE_REFERENCE_DEVICE");
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices[1].desc.deviceGUID == IID_IDirect3DRefDevice);
    // The same object now lists one device, so the switch is read at each enumeration and not
    // remembered from the first.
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
    // The profile's list replaces the default one: the result below is the HAL alone, with no RGB
    // device beside it.
    driver.devicesGiven = true;
    platform::DeviceProfile hal = test_support::HalDevice();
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
    // The profile does not list the RGB device, so asking for its z-buffer formats is an error,
    // not an empty list.
    EXPECT_EQ(direct3D_->EnumZBufferFormats(IID_IDirect3DRGBDevice, CollectFormat, &formats),
              DDERR_INVALIDPARAMS);
}

// Keeps the listing order, so comparing the result with an expected vector checks count and order
// together.
std::vector<std::string> NamesOf(const std::vector<SeenDevice> &devices) {
    std::vector<std::string> names;
    for (const SeenDevice &device : devices)
        names.push_back(device.name);
    return names;
}

// The host's OpenGL here is llvmpipe (on a machine with a GPU the hardware
// devices are listed without the switch too).
TEST_F(Direct3DEnumeration, TheHostsOpenGlAddsTheHardwareDevicesToDriverZero) {
    unsetenv("BOBLING_ENABLE_REFERENCE_DEVICE");
    test_support::ScopedEnvironment unset("BOBLING_HARDWARE_DEVICES", nullptr);
    const platform::d3d::gl::GlRenderer &host = platform::d3d::gl::ProbeRenderer();
    ASSERT_TRUE(host.available) << host.failure;
    UseMachine({}); // the host's own drivers
    const std::vector<std::string> softwareOnly = {"RGB Emulation"};
    const std::vector<std::string> withHardware = {"RGB Emulation", "Direct3D HAL",
                                                   "Direct3D T&L HAL"};
    // Without the switch the answer depends on the host: a software OpenGL adds nothing, a GPU
    // adds both hardware devices.
    EXPECT_EQ(NamesOf(Devices(direct3D_)), host.software ? softwareOnly : withHardware);

    test_support::ScopedEnvironment requested("BOBLING_HARDWARE_DEVICES", "1");
    const std::vector<SeenDevice> devices = Devices(direct3D_);
    // Fatal, because the loop below reads devices[1] and devices[2].
    ASSERT_EQ(NamesOf(devices), withHardware);
    // glGetIntegerv needs a current context to answer.
    ASSERT_TRUE(platform::host::MakeGlContextCurrent());
    GLint glLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glLimit);
    // The smaller of the host's limit and 8192: a limit of 16384 gives 8192, one of 4096 stays
    // 4096.
    const DWORD maxTexture = std::min<DWORD>(DWORD(glLimit), 8192);
    const struct {
        const char *description;
        GUID guid;
        bool transformAndLight;
    } expected[] = {
        {"Microsoft Direct3D Hardware acceleration through Direct3D HAL", IID_IDirect3DHALDevice,
         false},
        {"Microsoft Direct3D Hardware Transform and Lighting acceleration capable device",
         IID_IDirect3DTnLHalDevice, true},
    };
    // Entry 0 is the RGB device, so expected[i] is compared with devices[i + 1].
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(devices[i + 1].name);
        const D3DDEVICEDESC7 &d = devices[i + 1].desc;
        EXPECT_EQ(devices[i + 1].description, expected[i].description);
        EXPECT_TRUE(d.deviceGUID == expected[i].guid);
        EXPECT_NE(d.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION, 0u);
        EXPECT_NE(d.dwDevCaps & D3DDEVCAPS_TEXTUREVIDEOMEMORY, 0u);
        // Checked both ways: the plain HAL must lack the bit and the T&L HAL must have it.
        EXPECT_EQ((d.dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0,
                  expected[i].transformAndLight);
        EXPECT_EQ(d.dwMaxTextureWidth, maxTexture);
        EXPECT_EQ(d.dwMaxTextureHeight, maxTexture);
        // The GL pipeline draws what the rasterizer draws.
        EXPECT_EQ(d.dpcTriCaps.dwSrcBlendCaps, devices[0].desc.dpcTriCaps.dwSrcBlendCaps);
        EXPECT_EQ(d.dpcTriCaps.dwZCmpCaps, devices[0].desc.dpcTriCaps.dwZCmpCaps);
        EXPECT_EQ(d.dwTextureOpCaps, devices[0].desc.dwTextureOpCaps);
    }
    std::vector<DDPIXELFORMAT> formats;
    EXPECT_EQ(direct3D_->EnumZBufferFormats(IID_IDirect3DTnLHalDevice, CollectFormat, &formats),
              D3D_OK);
    EXPECT_FALSE(formats.empty());

    // After the reference device, as Windows lists them.
    {
        test_support::ScopedEnvironment reference("BOBLING_ENABLE_REFERENCE_DEVICE", "1");
        EXPECT_EQ(NamesOf(Devices(direct3D_)),
                  (std::vector<std::string>{"RGB Emulation", "Reference Rasterizer", "Direct3D HAL",
                                            "Direct3D T&L HAL"}));
    }
    // A profile's drivers are other machines: their lists stay as they are.
    UseMachine({platform::DriverProfile{}});
    // The hardware switch is still set here, since `requested` lives until the test ends, yet it
    // adds nothing to a profile's driver.
    EXPECT_EQ(NamesOf(Devices(direct3D_)), softwareOnly);
}

// OpenGL is asked only about the host's own driver 0: a profile's devices
// and drawing on the software device leave it alone (no context is made).
TEST_F(Direct3DEnumeration, AProfileAndTheSoftwareDeviceMakeNoGlContext) {
    // A context left by an earlier test would fail the last check, so the test starts by removing
    // it.
    platform::d3d::gl::ReleaseAll();
    platform::host::DestroyGlContext();
    // With the switch set, a missing hardware device cannot be put down to nobody having asked for
    // it.
    test_support::ScopedEnvironment requested("BOBLING_HARDWARE_DEVICES", "1");
    EXPECT_EQ(NamesOf(Devices(direct3D_)), std::vector<std::string>{"RGB Emulation"});
    CreateDevice(KnownFormat(PixelFormat::X8R8G8B8));
    // The long edge runs along x + y = 32, so pixel (1, 1) lies well inside the triangle.
    D3DTLVERTEX v[3] = {Vertex(0, 0), Vertex(32, 0), Vertex(0, 32)};
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(PixelAt(target_, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(platform::host::GlContextExists());
}

// The first entry has stencil bits, and the 16-bit format sits between 32-bit ones, so taking the
// first or assuming rising depth picks wrongly.
TEST_F(Direct3DEnumeration, ZBufferFormatsComeInAnOrderThatNeedsSorting) {
    std::vector<DDPIXELFORMAT> formats;
    ASSERT_EQ(direct3D_->EnumZBufferFormats(IID_IDirect3DRGBDevice, CollectFormat, &formats),
              D3D_OK);
    struct Expected {
        // `bits` counts the whole pixel: the first and last entries both have 32 bits with 24 of
        // depth, and only the stencil mask tells them apart.
        DWORD bits, zMask, stencilMask;
    } expected[] = {
        {32, 0x00FFFFFF, 0xFF000000}, {16, 0xFFFF, 0}, {32, 0xFFFFFFFF, 0}, {32, 0x00FFFFFF, 0}};
    ASSERT_EQ(formats.size(), 4u);
    for (size_t i = 0; i < formats.size(); ++i) {
        EXPECT_NE(formats[i].dwFlags & DDPF_ZBUFFER, 0u);
        EXPECT_EQ(formats[i].dwZBufferBitDepth, expected[i].bits) << i;
        EXPECT_EQ(formats[i].dwZBitMask, expected[i].zMask) << i;
        // The stencil mask shares its storage with other masks in DDPIXELFORMAT, so it is read
        // only when the flag says it holds one.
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
        // Tested first because a palettized format also has 8 bits per pixel and would otherwise
        // be counted with 3-3-2.
        if (f.dwFlags & DDPF_PALETTEINDEXED8)
            ++palettized;
        else if (f.dwFlags & DDPF_FOURCC)
            ++fourCC;
        else if (f.dwRGBBitCount == 8 || (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xE0))
            ++eightBit;
        else
            ++usable;
    }
    // The four counts are exact and add up to ten, so a format added to the device's list has to
    // be added here too.
    EXPECT_EQ(usable, 6);
    EXPECT_EQ(palettized, 1);
    EXPECT_EQ(fourCC, 1);
    EXPECT_EQ(eightBit, 2) << "3-3-2 and 8-3-3-2";
}

} // namespace
} // namespace d3d_test
