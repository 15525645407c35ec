// Drivers, display modes and caps as the framework's enumeration sees them.
#include "platform/ddraw/surface_access.h"

#include "ddraw_fixture.h"

#include <string>
#include <vector>

namespace ddraw_test {
namespace {

// The GUID is copied by value, so it can still be handed to CreateDirectDraw once the enumeration
// is over. nullGuid keeps a null pointer apart from a GUID whose bytes are all zero.
struct SeenDriver {
    bool nullGuid;
    GUID guid;
    std::string description;
    std::string name;
};

// A null guid is stored as a zeroed GUID with nullGuid set, and both texts are copied into
// strings, so the record does not lean on the caller's buffers. TRUE asks for the next driver;
// FALSE would end the list early.
BOOL WINAPI CollectDriver(GUID *guid, LPSTR description, LPSTR name, LPVOID context, HMONITOR) {
    auto *drivers = static_cast<std::vector<SeenDriver> *>(context);
    drivers->push_back({guid == nullptr, guid ? *guid : GUID{}, description, name});
    return TRUE;
}

// A failed call is recorded by EXPECT_EQ but the list is returned all the same, so callers assert
// its size before they index it.
std::vector<SeenDriver> EnumerateDrivers(DWORD flags) {
    std::vector<SeenDriver> drivers;
    EXPECT_EQ(DirectDrawEnumerateExA(CollectDriver, &drivers, flags), DD_OK);
    return drivers;
}

// Turns a mode into text such as 640x480x16, so that one EXPECT_EQ can compare a whole list, order
// included.
HRESULT WINAPI CollectMode(LPDDSURFACEDESC2 desc, LPVOID context) {
    auto *modes = static_cast<std::vector<std::string> *>(context);
    modes->push_back(std::to_string(desc->dwWidth) + "x" + std::to_string(desc->dwHeight) + "x" +
                     std::to_string(desc->ddpfPixelFormat.dwRGBBitCount));
    return DDENUMRET_OK;
}

using EnumerationTest = DirectDrawTest;

constexpr DWORD kAllDrivers = DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES;

TEST_F(EnumerationTest, OneDriverIsThePrimaryDisplayDriver) {
    std::vector<SeenDriver> drivers = EnumerateDrivers(kAllDrivers);
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_TRUE(drivers[0].nullGuid);
    EXPECT_EQ(drivers[0].description, "Primary Display Driver");
    EXPECT_EQ(drivers[0].name, "display");
}

// The budgets of 64, 32 and 16 MB differ so that GetCaps shows which driver an object really
// belongs to.
TEST_F(EnumerationTest, ThreeDriversEachCreateTheirOwnObject) {
    platform::DriverProfile second = DriverWithMemory(32u << 20);
    second.description = "Display 2 (Side)";
    UseMachine({DriverWithMemory(64u << 20), second, DriverWithMemory(16u << 20)});

    std::vector<SeenDriver> drivers = EnumerateDrivers(kAllDrivers);
    ASSERT_EQ(drivers.size(), 3u);
    EXPECT_TRUE(drivers[0].nullGuid);
    EXPECT_FALSE(drivers[1].nullGuid);
    EXPECT_FALSE(drivers[2].nullGuid);
    // The GUID is all that CreateDirectDraw gets to choose a driver by, so two secondary drivers
    // with the same one could not be told apart.
    EXPECT_NE(drivers[1].guid, drivers[2].guid);
    EXPECT_EQ(drivers[1].description, "Display 2 (Side)");
    // Without asking for secondary devices only the primary display is listed.
    EXPECT_EQ(EnumerateDrivers(0).size(), 1u);

    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        // The first entry holds just the zeroed GUID that CollectDriver put there, so the primary
        // has to be asked for with a null pointer.
        IDirectDraw7 *directDraw = CreateDirectDraw(index == 0 ? nullptr : &drivers[index].guid);
        EXPECT_EQ(platform::ddraw::DirectDrawDriverIndex(directDraw), index);
        DDCAPS caps{};
        caps.dwSize = sizeof caps;
        ASSERT_EQ(directDraw->GetCaps(&caps, nullptr), DD_OK);
        // Only the primary display driver renders in a window.
        EXPECT_EQ((caps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED) != 0, index == 0);
        EXPECT_NE(caps.dwCaps2 & DDCAPS2_FLIPNOVSYNC, 0u);
        // Shifting by 20 turns megabytes into bytes: 64 << 20 is 67108864. The parentheses make
        // the shift apply to whichever size was picked.
        EXPECT_EQ(caps.dwVidMemTotal, (index == 0 ? 64u : index == 1 ? 32u : 16u) << 20);
        EXPECT_EQ(directDraw->Release(), 0u);
        // The object is gone once its count reaches 0, so the fixture must not keep a pointer to
        // it.
        directDraw_ = nullptr;
    }
}

TEST_F(EnumerationTest, CreationAndCapsRefuseBadArguments) {
    // A marker that is neither null nor a real object: finding it unchanged after the three calls
    // shows that a refused creation does not write to the output pointer.
    void *object = reinterpret_cast<void *>(0x1);
    GUID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DirectDrawCreateEx(&unknown, &object, IID_IDirectDraw7, nullptr),
              DDERR_INVALIDDIRECTDRAWGUID);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDrawSurface7, nullptr),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, nullptr, IID_IDirectDraw7, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(object, reinterpret_cast<void *>(0x1));
    EXPECT_EQ(DirectDrawEnumerateExA(nullptr, nullptr, kAllDrivers), DDERR_INVALIDPARAMS);

    IDirectDraw7 *directDraw = CreateDirectDraw();
    DDCAPS caps{};
    // Four bytes short of the structure, 376 instead of 380. The value in dwCaps is a second
    // marker, which shows that the refusal comes before anything is filled in.
    caps.dwSize = sizeof caps - 4;
    caps.dwCaps = 0x1234;
    EXPECT_EQ(directDraw->GetCaps(&caps, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(caps.dwCaps, 0x1234u);
    EXPECT_EQ(directDraw->GetCaps(nullptr, nullptr), DDERR_INVALIDPARAMS);
    // Callers announce this size in dwSize, so a change in the layout would make GetCaps refuse
    // programs built against the old one.
    EXPECT_EQ(sizeof(DDCAPS), 380u);
}

struct ModeCase {
    int desktopWidth, desktopHeight;
    std::vector<std::string> sizes; // each in 8, 16 and 32 bits
};

TEST_F(EnumerationTest, ModesAreTheClassicListUpToTheDesktopInThreeDepths) {
    // A mode has to fit in both directions: a desktop of 1280x800 leaves out 1152x864 and 1280x960
    // because 864 and 960 are more than 800. The desktop's own size closes each list, even a wide
    // one such as 1280x800.
    const ModeCase cases[] = {
        {1024, 768, {"640x480", "800x600", "1024x768"}},
        {1280, 800, {"640x480", "800x600", "1024x768", "1280x800"}},
        {1920,
         1200,
         {"640x480", "800x600", "1024x768", "1152x864", "1280x960", "1280x1024", "1600x1200",
          "1920x1200"}},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.desktopWidth);
        platform::MachineProfile profile;
        profile.desktopWidth = c.desktopWidth;
        profile.desktopHeight = c.desktopHeight;
        profile.desktopBpp = 32;
        // The profile goes in before the object is created, so that the object starts out on the
        // desktop under test.
        platform::test::UseProfile(profile);
        IDirectDraw7 *directDraw = CreateDirectDraw();
        std::vector<std::string> modes;
        ASSERT_EQ(directDraw->EnumDisplayModes(0, nullptr, &modes, CollectMode), DD_OK);
        // Depth changes fastest: 640x480x8, 640x480x16, 640x480x32, then 800x600x8. Three sizes
        // thus give nine entries, and the comparison fails on a wrong order as well as on a
        // missing mode.
        std::vector<std::string> expected;
        for (const std::string &size : c.sizes)
            for (const char *bpp : {"8", "16", "32"})
                expected.push_back(size + "x" + bpp);
        EXPECT_EQ(modes, expected);
        EXPECT_EQ(directDraw->Release(), 0u);
        directDraw_ = nullptr;
    }
}

TEST_F(EnumerationTest, ModesCarryTheirPixelFormats) {
    IDirectDraw7 *directDraw = CreateDirectDraw();
    std::vector<DDPIXELFORMAT> formats;
    // The lambda has to stay without captures to convert to the callback pointer, so the vector
    // travels through the context.
    auto collect = [](LPDDSURFACEDESC2 desc, LPVOID context) -> HRESULT {
        static_cast<std::vector<DDPIXELFORMAT> *>(context)->push_back(desc->ddpfPixelFormat);
        return DDENUMRET_OK;
    };
    DDSURFACEDESC2 filter = EmptyDesc();
    // The flags make width and height count as a filter, which leaves one mode for each of the
    // three depths, in the order 8, 16, 32.
    filter.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    filter.dwWidth = 640;
    filter.dwHeight = 480;
    ASSERT_EQ(directDraw->EnumDisplayModes(0, &filter, &formats, collect), DD_OK);
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(formats[0].dwFlags, static_cast<DWORD>(DDPF_RGB | DDPF_PALETTEINDEXED8));
    // The 16-bit mode is 5-6-5: green has six bits, 0x07E0, where a 5-5-5 mode would have 0x03E0.
    EXPECT_EQ(formats[1].dwRBitMask, 0xF800u);
    EXPECT_EQ(formats[1].dwGBitMask, 0x07E0u);
    EXPECT_EQ(formats[1].dwBBitMask, 0x001Fu);
    EXPECT_EQ(formats[2].dwRBitMask, 0xFF0000u);
    // DDPF_RGB alone, without DDPF_ALPHAPIXELS: the top byte of a 32-bit display pixel is not
    // alpha.
    EXPECT_EQ(formats[2].dwFlags, static_cast<DWORD>(DDPF_RGB));
}

} // namespace
} // namespace ddraw_test
