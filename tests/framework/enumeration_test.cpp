// Look-ups over the enumeration tables and the two video-memory queries.
#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "tests/framework/framework_fixture.h"

namespace {

class EnumerationTest : public FrameworkTest {
protected:
    // Driver 0: RGB, HAL and T&L HAL devices; the HAL device has the formats
    // D16, D32 and D24S8 in table order.
    void SetUp() override {
        FrameworkTest::SetUp();
        ShellStateRecord &s = ShellState;
        s.driverCount = 1;
        s.deviceCount[0] = 3;
        s.devices[0][0].desc.deviceGUID = IID_IDirect3DRGBDevice;
        s.devices[0][1].desc.deviceGUID = IID_IDirect3DHALDevice;
        s.devices[0][2].desc.deviceGUID = IID_IDirect3DTnLHalDevice;
        s.devices[0][2].desc.dwDevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        DeviceInfo &hal = s.devices[0][1];
        hal.zFormatCount = 3;
        hal.zFormats[0] = ZFormat(16, 0xFFFF, 0);
        hal.zFormats[1] = ZFormat(32, 0xFFFFFFFF, 0);
        hal.zFormats[2] = ZFormat(32, 0xFFFFFF00, 0x000000FF);
        s.modeCount[0] = 3;
        s.modes[0][0] = {640, 480, 32};
        s.modes[0][1] = {800, 600, 16};
        s.modes[0][2] = {640, 480, 16};
    }

    static DDPIXELFORMAT ZFormat(DWORD depth, DWORD zMask, DWORD stencilMask) {
        DDPIXELFORMAT format;
        memset(&format, 0, sizeof(format));
        format.dwSize = sizeof(format);
        format.dwFlags = DDPF_ZBUFFER | (stencilMask ? DDPF_STENCILBUFFER : 0);
        format.dwZBufferBitDepth = depth;
        format.dwZBitMask = zMask;
        format.dwStencilBitMask = stencilMask;
        return format;
    }
};

TEST_F(EnumerationTest, FindDeviceByGuid) {
    struct Case {
        int driver;
        const GUID *guid;
        DWORD preferences;
        int index;
        bool tnlLine;
    } cases[] = {
        {0, &IID_IDirect3DHALDevice, 0, 1, false},
        {0, &IID_IDirect3DTnLHalDevice, 0, 2, true},
        {0, &IID_IDirect3DTnLHalDevice, D3DFE_NO_TNL, -1, false},
        {0, &IID_IDirect3DRefDevice, 0, -1, false},
        {0, nullptr, 0, -1, false},
        {1, &IID_IDirect3DHALDevice, 0, -1, false},
        {-1, &IID_IDirect3DHALDevice, 0, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        platform::test::ClearDebugOutput();
        ShellState.preferences = c.preferences;
        EXPECT_EQ(D3DFEFindDevice(c.driver, c.guid), c.index);
        EXPECT_EQ(Log(), c.tnlLine ? "Kalvex : 3D Device has T&L capabilities\n" : "");
    }
}

TEST_F(EnumerationTest, FindModeNeedsAllThreeToMatch) {
    EXPECT_EQ(D3DFEFindMode(0, 640, 480, 16), 2);
    EXPECT_EQ(D3DFEFindMode(0, 640, 480, 32), 0);
    EXPECT_EQ(D3DFEFindMode(0, 800, 600, 32), -1);
    EXPECT_EQ(D3DFEFindMode(3, 640, 480, 16), -1);
}

TEST_F(EnumerationTest, ZBufferFormatWithOrWithoutStencil) {
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 1, FALSE), 0);
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 1, TRUE), 2);
    // No format of the wanted kind, no format at all, no such device: 0.
    ShellState.devices[0][1].zFormatCount = 2;
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 1, TRUE), 0);
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 0, FALSE), 0);
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 7, FALSE), 0);
}

TEST_F(EnumerationTest, CountBits) {
    const struct {
        DWORD value;
        int bits;
    } cases[] = {{0, 0}, {1, 1}, {0xFFFF, 16}, {0xFFFFFF00, 24}, {0x80000001, 2}, {~0u, 32}};
    for (const auto &c : cases)
        EXPECT_EQ(CountBits(c.value), c.bits) << c.value;
}

TEST_F(EnumerationTest, VideoMemoryQueries) {
    platform::MachineProfile machine;
    machine.desktopWidth = 1024;
    machine.desktopHeight = 768;
    machine.desktopBpp = 32;
    platform::DriverProfile driver;
    driver.videoMemory = 8u << 20;
    machine.drivers.push_back(driver);
    machine.failures.push_back({"IDirectDraw7::GetAvailableVidMem", "", E_FAIL, 2, -1});
    platform::test::UseProfile(machine);

    IDirectDraw7 *directDraw = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID *)&directDraw, IID_IDirectDraw7, nullptr), DD_OK);
    EXPECT_EQ(D3DFETotalVideoMemoryInfo(directDraw, DDSCAPS_TEXTURE), 8u << 20);
    EXPECT_GT(D3DFEFreeVideoMemoryInfo(directDraw, DDSCAPS_TEXTURE), 0u);
    EXPECT_EQ(Log(), "");

    // From the third query on the stand-in answers with a failure.
    EXPECT_EQ(D3DFEFreeVideoMemoryInfo(directDraw, DDSCAPS_TEXTURE), 0u);
    EXPECT_EQ(D3DFETotalVideoMemoryInfo(directDraw, DDSCAPS_TEXTURE), 0u);
    EXPECT_EQ(Log(),
              "Kalvex *WARNING* : GetAvailableVidMem() failed in D3DFEFreeVideoMemoryInfo()\n"
              "Kalvex *WARNING* : GetAvailableVidMem() failed in D3DFETotalVideoMemoryInfo()\n");

    // Without memory checks nothing is asked.
    platform::test::ClearDebugOutput();
    ShellState.preferences = D3DFE_NO_MEMORY_CHECK;
    EXPECT_EQ(D3DFEFreeVideoMemoryInfo(directDraw, DDSCAPS_TEXTURE), 0x10000000u);
    EXPECT_EQ(D3DFETotalVideoMemoryInfo(directDraw, DDSCAPS_TEXTURE), 0x10000000u);
    EXPECT_EQ(Log(), "");
    directDraw->Release();
}

} // namespace
