// Look-ups over the enumeration tables and the two video-memory queries.
#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/pixel_formats.h"

namespace {

// Fixture for the look-up tests: it writes driver 0's tables straight into ShellState and runs no
// enumeration, so each expected index is a position in the arrays filled here.
class EnumerationTest : public FrameworkTest {
protected:
    // Driver 0: RGB, HAL and T&L HAL devices; the HAL device has the formats
    // D16, D32 and D24S8 in table order.
    void SetUp() override {
        // Must come first: the base SetUp zeroes ShellState and would wipe out tables filled
        // before it.
        FrameworkTest::SetUp();
        ShellStateRecord &s = ShellState;
        s.driverCount = 1;
        s.deviceCount[0] = 3;
        s.devices[0][0].desc.deviceGUID = IID_IDirect3DRGBDevice;
        s.devices[0][1].desc.deviceGUID = IID_IDirect3DHALDevice;
        s.devices[0][2].desc.deviceGUID = IID_IDirect3DTnLHalDevice;
        // No other device here gets this capability bit, which is what FindDeviceByGuid expects to
        // be logged.
        s.devices[0][2].desc.dwDevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        DeviceInfo &hal = s.devices[0][1];
        hal.zFormatCount = 3;
        hal.zFormats[0] = test_support::DepthFormat(16, 0xFFFF, 0);
        hal.zFormats[1] = test_support::DepthFormat(32, 0xFFFFFFFF, 0);
        hal.zFormats[2] = test_support::DepthFormat(32, 0xFFFFFF00, 0x000000FF);
        s.modeCount[0] = 3;
        // 640x480 is listed at two depths, 32-bit first, so a search that ignored the depth would
        // return 0 where 2 is expected.
        s.modes[0][0] = {640, 480, 32};
        s.modes[0][1] = {800, 600, 16};
        s.modes[0][2] = {640, 480, 16};
    }
};

// Each row is one look-up with its expected index, -1 standing for no match. The rows cover a
// missing GUID, a null GUID and driver numbers on both sides of the valid range.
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
        // With D3DFE_NO_TNL set, the GUID that gave index 2 one row earlier must give -1 and log
        // nothing.
        ShellState.preferences = c.preferences;
        EXPECT_EQ(D3DFEFindDevice(c.driver, c.guid), c.index);
        EXPECT_EQ(Log(), c.tnlLine ? "Kalvex : 3D Device has T&L capabilities\n" : "");
    }
}

TEST_F(EnumerationTest, FindModeNeedsAllThreeToMatch) {
    EXPECT_EQ(D3DFEFindMode(0, 640, 480, 16), 2);
    EXPECT_EQ(D3DFEFindMode(0, 640, 480, 32), 0);
    // 800x600 is in the table, but at 16 bits, so a request for 32 bits finds nothing.
    EXPECT_EQ(D3DFEFindMode(0, 800, 600, 32), -1);
    EXPECT_EQ(D3DFEFindMode(3, 640, 480, 16), -1);
}

TEST_F(EnumerationTest, ZBufferFormatWithOrWithoutStencil) {
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 1, FALSE), 0);
    // D24S8 at index 2 is the one format with a stencil mask. Without stencil the search settles
    // on D16 at index 0.
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 1, TRUE), 2);
    // No format of the wanted kind, no format at all, no such device: 0.
    ShellState.devices[0][1].zFormatCount = 2;
    // The D24S8 record is still in the array but now lies past the count, so it must not be found.
    // The 0 returned here is also the index of a real format, as in the first check, so the result
    // alone does not tell a caller that nothing matched.
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 1, TRUE), 0);
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 0, FALSE), 0);
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 7, FALSE), 0);
}

TEST_F(EnumerationTest, CountBits) {
    const struct {
        DWORD value;
        // 0x80000001 checks that the top bit is counted like any other, and ~0u that all 32 are.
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
    // The first two queries succeed and the later ones fail with E_FAIL; the -1 sets no end to the
    // failures. The order of the calls below therefore matters: an extra query before the failure
    // checks would shift them.
    machine.failures.push_back({"IDirectDraw7::GetAvailableVidMem", "", E_FAIL, 2, -1});
    platform::test::UseProfile(machine);

    IDirectDraw7 *directDraw = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID *)&directDraw, IID_IDirectDraw7, nullptr), DD_OK);
    // The total must match the 8 MB of the profile exactly, while the free figure just has to be
    // above zero. These two calls use up the successful queries.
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
    // The failure set up above is still in force, so a fixed 0x10000000 (256 MB) with an empty log
    // shows that the driver was not queried.
    EXPECT_EQ(D3DFEFreeVideoMemoryInfo(directDraw, DDSCAPS_TEXTURE), 0x10000000u);
    EXPECT_EQ(D3DFETotalVideoMemoryInfo(directDraw, DDSCAPS_TEXTURE), 0x10000000u);
    EXPECT_EQ(Log(), "");
    directDraw->Release();
}

// ---------------------------------------------------------------- enumeration on machines

class EnumerateTest : public FrameworkTest {
protected:
    // The tests that loop over cases call this again for each case, so it has to rebuild the
    // machine and ShellState completely; otherwise drivers and failures would carry over from the
    // previous case.
    void SetUp() override {
        FrameworkTest::SetUp();
        machine = platform::MachineProfile();
        machine.desktopWidth = 1024;
        machine.desktopHeight = 768;
        machine.desktopBpp = 32;
        ShellState.screenWidth = 1024;
        ShellState.screenHeight = 768;
        ShellState.screenBpp = 32;
    }

    // Fills in the modes and nothing else; a test that needs particular devices sets devicesGiven
    // and devices itself.
    static platform::DriverProfile Driver(std::vector<platform::DisplayModeProfile> modes) {
        platform::DriverProfile driver;
        driver.modesGiven = true;
        driver.modes = std::move(modes);
        return driver;
    }

    static platform::DeviceProfile Device(const char *name, const GUID &guid,
                                          std::vector<DDPIXELFORMAT> formats) {
        platform::DeviceProfile device;
        device.name = name;
        device.description = std::string(name) + " device";
        device.guid = guid;
        // Both flags follow from the GUID: every device except RGB counts as hardware, the null
        // device included, and T&L belongs to the T&L HAL alone.
        device.hardware = !IsEqualGUID(guid, IID_IDirect3DRGBDevice);
        device.transformAndLight = IsEqualGUID(guid, IID_IDirect3DTnLHalDevice);
        device.zBufferFormatsGiven = true;
        device.zBufferFormats = std::move(formats);
        return device;
    }

    // Builds a format of depth bits in total, with the stencil in the top bits. Z(32, 8) gives the
    // depth mask (1 << 24) - 1 = 0x00FFFFFF and the stencil mask 0xFF << 24 = 0xFF000000. A 32-bit
    // format without stencil gets its mask directly, because shifting a 32-bit value by 32 is
    // undefined.
    static DDPIXELFORMAT Z(DWORD depth, DWORD stencil) {
        DWORD zMask = depth == 32 && stencil == 0 ? 0xFFFFFFFF : (1u << (depth - stencil)) - 1;
        DWORD stencilMask = stencil ? ((1u << stencil) - 1) << (depth - stencil) : 0;
        return test_support::DepthFormat(depth, zMask, stencilMask);
    }

    // Installs the machine as it stands now, so a test must finish editing it before this call.
    // The result is that of the enumeration itself.
    BOOL Enumerate() {
        platform::test::UseProfile(machine);
        return D3DFEGetDirectDrawConfig();
    }

    platform::MachineProfile machine;
};

// Modes are ordered by falling depth, then by falling width + height: 800x600 (1400) comes before
// 640x480 (1120) at 16 bits, and both come after any 32-bit mode. The 8-bit mode is dropped.
TEST_F(EnumerateTest, ModesSortByDepthThenSizeAndTheDefaultIs640x480x16) {
    struct Case {
        std::vector<platform::DisplayModeProfile> enumerated;
        std::vector<DisplayMode> sorted;
        int defaultMode;
    } cases[] = {
        {{{640, 480, 16}, {800, 600, 16}, {640, 480, 32}, {1024, 768, 8}},
         {{640, 480, 32}, {800, 600, 16}, {640, 480, 16}},
         2},
        // Equal keys (640 + 480 = 560 + 560) keep their enumeration order.
        {{{560, 560, 16}, {640, 480, 16}, {480, 640, 16}},
         {{560, 560, 16}, {640, 480, 16}, {480, 640, 16}},
         1},
        // No 640x480x16: the first mode after sorting, the largest 32-bit one.
        {{{800, 600, 16}, {640, 480, 32}, {1024, 768, 32}},
         {{1024, 768, 32}, {640, 480, 32}, {800, 600, 16}},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defaultMode);
        SetUp();
        machine.drivers = {Driver(c.enumerated)};
        ASSERT_TRUE(Enumerate()) << Log();
        // Stops the case on a wrong count, so the loop below does not compare rows that were not
        // recorded.
        ASSERT_EQ(ShellState.modeCount[0], (int)c.sorted.size());
        for (size_t i = 0; i < c.sorted.size(); i++) {
            const DisplayMode &mode = ShellState.modes[0][i];
            EXPECT_EQ(mode.width, c.sorted[i].width) << i;
            EXPECT_EQ(mode.height, c.sorted[i].height) << i;
            EXPECT_EQ(mode.bpp, c.sorted[i].bpp) << i;
        }
        // The default is an index into the sorted table: in the first case 640x480x16 is
        // enumerated first but ends up at 2.
        EXPECT_EQ(ShellState.defaultMode[0], c.defaultMode);
        EXPECT_EQ(Log(), "");
    }
}

// Unlike the modes, the depth formats are sorted upwards: 16 bits before 32, and no stencil before
// 8 bits of stencil.
TEST_F(EnumerateTest, ZBufferFormatsSortByDepthThenStencil) {
    platform::DriverProfile driver = Driver({{640, 480, 16}});
    driver.devicesGiven = true;
    DDPIXELFORMAT notDepth = Z(16, 0);
    // Everything but the flags still describes a usable 16-bit depth format, so the flags alone
    // must get it rejected.
    notDepth.dwFlags = DDPF_RGB;
    // Two 16-bit formats of equal key keep their order; a non-depth format is skipped.
    DDPIXELFORMAT second16 = Z(16, 0);
    // The differing mask serves as a label that tells the two 16-bit formats apart after sorting.
    second16.dwZBitMask = 0xFFFE;
    driver.devices = {
        Device("HAL", IID_IDirect3DHALDevice, {Z(32, 8), Z(16, 0), notDepth, Z(32, 0), second16})};
    machine.drivers = {driver};
    ASSERT_TRUE(Enumerate()) << Log();
    const DeviceInfo &device = ShellState.devices[0][0];
    ASSERT_EQ(device.zFormatCount, 4);
    EXPECT_EQ(device.zFormats[0].dwZBitMask, 0xFFFFu);
    EXPECT_EQ(device.zFormats[1].dwZBitMask, 0xFFFEu);
    EXPECT_EQ(device.zFormats[2].dwZBufferBitDepth, 32u);
    EXPECT_EQ(device.zFormats[2].dwStencilBitDepth, 0u);
    EXPECT_EQ(device.zFormats[3].dwStencilBitDepth, 8u);
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 0, FALSE), 0);
    // Sorting moved the stencil format from first to last, so its index is now 3.
    EXPECT_EQ(D3DFEChooseZBufferFormat(0, 0, TRUE), 3);
    EXPECT_EQ(device.hardware, 1);
}

// Every list is longer than its table: 6 drivers for 5 places, 60 modes for 52, 11 devices for 10
// and 9 formats for 8. The eight surplus modes of a driver must still give a single warning.
TEST_F(EnumerateTest, EachTableLimitWarnsOnceAndKeepsTheFirstEntries) {
    std::vector<platform::DisplayModeProfile> modes;
    for (DWORD i = 0; i < 60; i++)
        modes.push_back({640 + i, 480, 16});
    std::vector<DDPIXELFORMAT> formats;
    for (DWORD i = 0; i < 9; i++)
        formats.push_back(Z(16 + i, 0));
    platform::DriverProfile driver = Driver(modes);
    driver.devicesGiven = true;
    for (int i = 0; i < 11; i++)
        driver.devices.push_back(Device("RGB", IID_IDirect3DRGBDevice, formats));
    machine.drivers.assign(6, driver);
    ASSERT_TRUE(Enumerate()) << Log();

    EXPECT_EQ(ShellState.driverCount, 5);
    for (int d = 0; d < 5; d++) {
        EXPECT_EQ(ShellState.modeCount[d], 52);
        EXPECT_EQ(ShellState.deviceCount[d], 10);
        EXPECT_EQ(ShellState.devices[d][9].zFormatCount, 8);
    }
    // The 52 modes kept are the first enumerated, largest first after sorting.
    EXPECT_EQ(ShellState.modes[0][0].width, 691u);
    EXPECT_EQ(ShellState.modes[0][51].width, 640u);
    // Counts the occurrences of a line in the log, resuming the search one character after each
    // match.
    auto count = [](const std::string &line) {
        size_t n = 0;
        for (size_t at = Log().find(line); at != std::string::npos; at = Log().find(line, at + 1))
            n++;
        return n;
    };
    EXPECT_EQ(count("Kalvex *WARNING* : Reached maximum number of DirectDraw drivers.\n\n"), 1u);
    // One each per driver, and per device for the formats.
    EXPECT_EQ(count("Kalvex *WARNING* : Reached maximum number of display modes.\n\n"), 5u);
    EXPECT_EQ(count("Kalvex *WARNING* : Reached maximum number of D3D drivers.\n\n"), 5u);
    // 5 drivers with 10 recorded devices each make 50; the eleventh device must not add a warning
    // of its own.
    EXPECT_EQ(count("Kalvex *WARNING* : Reached maximum number of ZBuffer formats.\n\n"), 50u);
}

// The given texts are longer than the record's fields, so the 300-character description is cut to
// 257 and the names to 49.
TEST_F(EnumerateTest, DriversAndDevicesAreRecordedWithTheirNamesCut) {
    platform::DriverProfile primary = Driver({{640, 480, 16}});
    primary.description = std::string(300, 'p');
    primary.name = std::string(80, 'n');
    primary.devicesGiven = true;
    primary.devices = {Device("Direct3D T&L HAL", IID_IDirect3DTnLHalDevice, {Z(16, 0)}),
                       Device("Null", IID_IDirect3DNullDevice, {Z(16, 0)}),
                       Device("RGB Emulation", IID_IDirect3DRGBDevice, {Z(16, 0)})};
    primary.devices[2].name = std::string(70, 'r');
    platform::DriverProfile secondary = Driver({{800, 600, 32}});
    secondary.description = "Second monitor";
    machine.drivers = {primary, secondary};
    ASSERT_TRUE(Enumerate()) << Log();

    ASSERT_EQ(ShellState.driverCount, 2);
    const DriverInfo &first = ShellState.drivers[0];
    // The primary driver is identified by a null GUID pointer, as DirectDraw expects.
    EXPECT_EQ(first.guidPointer, nullptr);
    EXPECT_EQ(std::string(first.description), std::string(257, 'p'));
    EXPECT_EQ(std::string(first.name), std::string(49, 'n'));
    EXPECT_EQ(first.canRenderWindowed, 1);
    const DriverInfo &second = ShellState.drivers[1];
    // The pointer refers to the GUID inside the same record, so a copy of the record would still
    // point into the original.
    EXPECT_EQ(second.guidPointer, &ShellState.drivers[1].guid);
    EXPECT_STREQ(second.description, "Second monitor");
    EXPECT_EQ(second.canRenderWindowed, 0);

    // The null device is left out.
    ASSERT_EQ(ShellState.deviceCount[0], 2);
    // The name was given with "T&L"; the record holds "TnL" in its place.
    EXPECT_STREQ(ShellState.devices[0][0].name, "Direct3D TnL HAL");
    EXPECT_EQ(ShellState.devices[0][0].hardware, 1);
    EXPECT_EQ(std::string(ShellState.devices[0][1].name), std::string(49, 'r'));
    EXPECT_EQ(ShellState.devices[0][1].hardware, 0);
    // RGB was enumerated third, but leaving out the null device moves it up to index 1.
    EXPECT_EQ(D3DFEFindDevice(0, &IID_IDirect3DRGBDevice), 1);
    EXPECT_EQ(ShellState.defaultMode[1], 0);
}

// 32768 bytes are held back from each free pool larger than that, and 1024 * 768 * 4 = 3145728
// bytes of desktop are added to the total. Without memory checks both pools report 0x10000000,
// which less the reserve is 0x0FFF8000; being equal, they count as shared even though the profile
// has a separate Z-buffer pool.
TEST_F(EnumerateTest, VideoMemoryFiguresOfSharedAndSeparatePools) {
    struct Case {
        DWORD videoMemory, zBufferMemory, preferences;
        DWORD freeFrame, freeZ, total;
        int shared;
    } cases[] = {
        // The desktop's 1024 x 768 x 32 counts towards driver 0's total.
        {8u << 20, 0, 0, (8u << 20) - 32768, (8u << 20) - 32768, (8u << 20) + 3145728, 1},
        {8u << 20, 2u << 20, 0, (8u << 20) - 32768, (2u << 20) - 32768, (8u << 20) + 3145728, 0},
        {8u << 20, 2u << 20, D3DFE_NO_MEMORY_CHECK, 0x0FFF8000, 0x0FFF8000, 0x10000000 + 3145728,
         1},
        // Reported pools at or below the reserve are kept as they are.
        {32768, 0, 0, 32768, 32768, 32768 + 3145728, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zBufferMemory);
        SetUp();
        platform::DriverProfile driver = Driver({{640, 480, 16}});
        driver.videoMemory = c.videoMemory;
        driver.zBufferMemory = c.zBufferMemory;
        machine.drivers = {driver};
        // Set after SetUp, which resets the preferences.
        ShellState.preferences = c.preferences;
        ASSERT_TRUE(Enumerate()) << Log();
        const DriverInfo &info = ShellState.drivers[0];
        EXPECT_EQ(info.freeFrameBufferMemory, c.freeFrame);
        EXPECT_EQ(info.freeZBufferMemory, c.freeZ);
        EXPECT_EQ(info.totalVideoMemory, c.total);
        EXPECT_EQ(info.sharedVideoMemory, c.shared);
    }
}

TEST_F(EnumerateTest, FailuresStopTheEnumerationWithTheirLine) {
    struct Case {
        const char *operation;
        // Number of calls to the operation that succeed before the failures begin.
        int skip;
        std::vector<platform::DisplayModeProfile> modes;
        const char *line;
        bool box;
    } cases[] = {
        {"",
         0,
         {{640, 480, 8}},
         "Kalvex *ERROR* : No display modes were found for that DirectDraw device\n",
         false},
        // The first creation is the driver callback's; a driver it fails for is left out.
        {"DirectDrawCreateEx",
         1,
         {{640, 480, 16}},
         "Kalvex *ERROR* : DirectDrawCreateEx() failed.\n",
         true},
        {"IDirect3D7::EnumDevices",
         0,
         {{640, 480, 16}},
         "Kalvex *ERROR* : EnumDevices() failed.\n",
         false},
        {"IDirect3D7::EnumZBufferFormats",
         0,
         {{640, 480, 16}},
         "Kalvex *ERROR* : No ZBuffer format was found\n",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        machine.drivers = {Driver(c.modes)};
        // An empty operation injects no failure; that case fails through its mode list, which has
        // nothing but an 8-bit mode.
        if (*c.operation)
            machine.failures.push_back({c.operation, "", E_FAIL, c.skip, -1});
        EXPECT_FALSE(Enumerate());
        // Compares the whole log, so a second message after the first error would fail the case.
        EXPECT_EQ(Log(), c.line);
        const auto &boxes = platform::test::MessageBoxes();
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0].text, "DirectX 7.0 is not installed\nExiting program");
            // The type also carries button flags, so the icon bits are masked out before
            // comparing.
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
        }
    }

    // A driver whose object cannot be created while drivers are listed is skipped silently.
    SetUp();
    machine.drivers = {Driver({{640, 480, 16}}), Driver({{640, 480, 16}})};
    // Fails just the first creation, so the second driver is the one recorded.
    machine.failures.push_back({"DirectDrawCreateEx", "", E_FAIL, 0, 1});
    ASSERT_TRUE(Enumerate()) << Log();
    EXPECT_EQ(ShellState.driverCount, 1);
    EXPECT_EQ(Log(), "");
}

TEST_F(EnumerateTest, ZBufferCallbackStopsAtANullFormat) {
    // The callback is called directly here, with no enumeration to select a record, so the test
    // sets the indexes itself.
    ShellState.driverIndex = 0;
    ShellState.deviceIndex = 0;
    EXPECT_EQ(EnumZBufferCallback(nullptr, nullptr), D3DENUMRET_CANCEL);
    EXPECT_EQ(ShellState.devices[0][0].zFormatCount, 0);
}

} // namespace
