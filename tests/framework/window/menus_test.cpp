// The framework menu bar on a machine: its contents under each locking flag,
// the merge of the application's menu, and the check marks and graying.
#include "framework/enumeration.h"
#include "framework/kalvex.h"
#include "framework/window/menus.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/pixel_formats.h"

#include <string>
#include <vector>

namespace {

// Exercises the menu bar that D3DFEBuildMenus creates and D3DFEUpdateMenus checks and grays,
// reading item text and state back through the Windows menu calls. SetUp describes a machine,
// Build enumerates it, opens a window, fills the selection fields of the global ShellState and
// builds the bar. An application menu or a change to the machine has to be in place before Build,
// while choices such as full screen or buffering are written to ShellState afterwards and take
// effect at the next D3DFEUpdateMenus. Tests with a table of cases run SetUp and Build again for
// each case, because the preferences shape the bar as it is built.
LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A menu's items as text; "-" for a separator.
std::vector<std::string> Items(HMENU menu) {
    std::vector<std::string> items;
    // For an invalid handle Windows gives a count of -1, so the loop does not run and a missing
    // menu reads as an empty list.
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        // A popup's state holds its item count in the high byte.
        if (!GetSubMenu(menu, i) && (GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR)) {
            items.push_back("-");
            continue;
        }
        // Starts empty, so an item whose text cannot be read appears as "". Text beyond 127
        // characters would be cut off.
        char text[128] = "";
        GetMenuStringA(menu, (UINT)i, text, sizeof(text), MF_BYPOSITION);
        items.push_back(text);
    }
    return items;
}

// MF_BYCOMMAND also searches the popups below the bar, so the bar's handle is enough for any item.
// An identifier that is not found gives -1, which has every bit set: Checked and Grayed then both
// return true. A false result therefore also proves that the item exists, a true one does not.
bool Checked(UINT id) {
    return (GetMenuState(ShellState.menuBar, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}
bool Grayed(UINT id) {
    return (GetMenuState(ShellState.menuBar, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

const auto Z = test_support::DepthFormat;

class MenusTest : public FrameworkTest {
protected:
    // A 1280 x 1024 x 32 desktop; driver 0 with five modes, RGB Emulation,
    // a HAL rendering 16 and 32 bits with three z formats and a T&L HAL with
    // one; a second, full-screen-only driver.
    void SetUp() override {
        FrameworkTest::SetUp();
        // Starts again from an empty profile, as the tests with case tables call SetUp several
        // times on the same object.
        machine = platform::MachineProfile();
        machine.desktopWidth = 1280;
        machine.desktopHeight = 1024;
        machine.desktopBpp = 32;
        platform::DriverProfile primary;
        primary.modesGiven = true;
        // Given out of order on purpose of the index checks: the menu is expected by depth and
        // then size, both descending, so index 0 is 1280x1024x32, index 1 is 1024x768x32 and index
        // 4 is 640x480x16.
        primary.modes = {
            {640, 480, 16}, {800, 600, 16}, {640, 480, 32}, {1024, 768, 32}, {1280, 1024, 32}};
        primary.devicesGiven = true;
        platform::DeviceProfile rgb;
        rgb.name = "RGB Emulation";
        rgb.guid = IID_IDirect3DRGBDevice;
        // A device limited to 16 bits, which lets ModesTheDeviceCannotRenderStayGrayed tell the
        // 32-bit modes from the others.
        rgb.renderBitDepths = DDBD_16;
        platform::DeviceProfile hal;
        hal.name = "Direct3D HAL";
        hal.guid = IID_IDirect3DHALDevice;
        hal.hardware = true;
        hal.renderBitDepths = DDBD_16 | DDBD_32;
        hal.zBufferFormatsGiven = true;
        // Two formats share the same 24 and 8 bit split and differ only in which end of the pixel
        // holds the stencil, so their labels must differ too. The 16-bit format is listed second
        // here but expected first in the menu.
        hal.zBufferFormats = {Z(32, 0x00FFFFFF, 0xFF000000), Z(16, 0xFFFF, 0),
                              Z(32, 0xFFFFFF00, 0xFF)};
        // Copied from the HAL, so the hardware flag and both render depths carry over; only the
        // name, the GUID and the z formats differ.
        platform::DeviceProfile tnl = hal;
        tnl.name = "Direct3D T&L HAL";
        tnl.guid = IID_IDirect3DTnLHalDevice;
        tnl.zBufferFormats = {Z(16, 0xFFFF, 0)};
        // The order sets the device index passed to Build: 0 for RGB Emulation, 1 for the HAL, 2
        // for the T&L HAL.
        primary.devices = {rgb, hal, tnl};
        platform::DriverProfile secondary = primary;
        secondary.description = "Second monitor";
        machine.drivers = {primary, secondary};
    }

    void TearDown() override {
        if (ShellState.menuBar)
            DestroyMenu(ShellState.menuBar);
        if (ShellState.appMenu)
            DestroyMenu(ShellState.appMenu);
        FrameworkTest::TearDown();
    }

    // Enumerates the machine, opens a window and builds the bar for the HAL.
    void Build(DWORD preferences = 0, int device = 1) {
        // Has to come before D3DFEGetDirectDrawConfig, so that the enumeration finds this machine.
        platform::test::UseProfile(machine);
        ShellStateRecord &s = ShellState;
        s.screenWidth = 1280;
        s.screenHeight = 1024;
        s.screenBpp = 32;
        // A failed ASSERT leaves only Build, not the test that called it, so later failures in the
        // same test may merely follow from this one.
        ASSERT_TRUE(D3DFEGetDirectDrawConfig()) << Log();
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof(windowClass));
        windowClass.lpfnWndProc = PlainProcedure;
        windowClass.lpszClassName = "MenusTestClass";
        // When an earlier Build in the same process has registered the class, this call fails and
        // the first registration serves the window, so the result is not tested.
        RegisterClassA(&windowClass);
        s.window = CreateWindowExA(0, "MenusTestClass", "Test", WS_POPUP | WS_CAPTION, 0, 0, 660,
                                   520, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(s.window != NULL);
        // The selection is written by hand, and the indices refer to the tables the enumeration
        // has just filled. Mode and z format belong to driver 0 and the chosen device.
        s.driverIndex = 0;
        s.deviceIndex = device;
        s.modeIndex = s.defaultMode[0];
        s.zFormatIndex = 0;
        s.bufferingMode = 2;
        s.windowWidth = 640;
        s.windowHeight = 480;
        s.preferences = preferences;
        // Drops what enumeration and window creation wrote, so that the tests comparing the whole
        // log see only messages from building and updating the menus.
        platform::test::ClearDebugOutput();
        // The result is 1 even under D3DFE_NO_MENU, where no bar is made.
        EXPECT_EQ(D3DFEBuildMenus(), 1);
    }

    // The application's menu: "&File" with two items and a separator, then "&Options".
    void GiveApplicationMenu() {
        HMENU file = CreatePopupMenu();
        // The check mark here and the graying of "&Save" let the bar test verify that state
        // survives the copy into the framework's File menu.
        AppendMenuA(file, MF_STRING | MF_CHECKED, 40001, "&Open");
        AppendMenuA(file, MF_SEPARATOR, 0, NULL);
        AppendMenuA(file, MF_STRING | MF_GRAYED, 40002, "&Save");
        HMENU options = CreatePopupMenu();
        AppendMenuA(options, MF_STRING, 40010, "&Next step\tF2");
        HMENU menu = CreateMenu();
        // From here the popup belongs to the menu it is appended to, and destroying that menu
        // destroys it as well.
        AppendMenuA(menu, MF_POPUP, (UINT_PTR)file, "&File");
        AppendMenuA(menu, MF_POPUP, (UINT_PTR)options, "&Options");
        ShellState.appMenu = menu;
    }

    platform::MachineProfile machine;
};

using Texts = std::vector<std::string>;

// The application's first popup is merged item by item into the framework's File menu, while its
// remaining popup goes to the end of the bar, after the framework's own menus.
TEST_F(MenusTest, BarMergesTheApplicationsMenus) {
    GiveApplicationMenu();
    Build();
    HMENU bar = ShellState.menuBar;
    EXPECT_EQ(GetMenu(ShellState.window), bar);
    EXPECT_EQ(Items(bar), (Texts{"&File", "&Devices", "&Buffering", "&Modes", "&Options"}));
    // The application's three entries come first, then a joining separator and the framework's
    // items.
    EXPECT_EQ(Items(ShellState.fileMenu),
              (Texts{"&Open", "-", "&Save", "-", "&Screen capture\tF12", "-", "&Exit\tAlt+F4"}));
    // Copied items keep their command and state.
    EXPECT_TRUE(Checked(40001));
    EXPECT_TRUE(Grayed(40002));
    // The Options popup is shared, not copied: position 4 of the bar and position 1 of the
    // application's menu hold the same handle.
    EXPECT_EQ(GetSubMenu(bar, 4), GetSubMenu(ShellState.appMenu, 1));
    // The device is named "Direct3D T&L HAL", but an ampersand in menu text marks a mnemonic and
    // would not be shown, hence "TnL" in the expected item.
    EXPECT_EQ(Items(ShellState.devicesMenu),
              (Texts{"Primary Display Driver", "Second monitor", "-", "RGB Emulation",
                     "Direct3D HAL", "Direct3D TnL HAL"}));
    EXPECT_EQ(Items(ShellState.modesMenu),
              (Texts{"&Full Screen\tAlt+Enter", "-", "1280x1024x32", "1024x768x32", "640x480x32",
                     "800x600x16", "640x480x16"}));
    EXPECT_EQ(Log(), "");

    // A second build leaves the application's popups alive.
    HMENU options = GetSubMenu(ShellState.appMenu, 1);
    // Replacing the bar must first detach the shared popup, because DestroyMenu also destroys
    // submenus. A destroyed Options popup would no longer report its one item below.
    D3DFEBuildMenus();
    EXPECT_EQ(GetMenuItemCount(options), 1);
    EXPECT_EQ(Items(ShellState.menuBar),
              (Texts{"&File", "&Devices", "&Buffering", "&Modes", "&Options"}));
}

TEST_F(MenusTest, BufferingMenuUnderEachLock) {
    const std::string zFormats[] = {"ZBuffer 16 bits", "ZBuffer Z:24 S:8  (SZ)",
                                    "ZBuffer Z:24 S:8  (ZS)"};
    // A removed group does not always take its separator along. With the z-buffer locked, the
    // separators on both sides stay and stand next to each other; with buffering and clearing
    // forced, their separators go with them and the list ends at the z format.
    struct Case {
        DWORD preferences;
        int device;
        Texts items;
    } cases[] = {
        // Stencil formats are listed only when the application asks for stencil.
        {0,
         1,
         {"&VSync\tF4", "-", "&Z Buffer\tF5", zFormats[0], "-", "&Single Buffer", "&Double Buffer",
          "&Triple Buffer", "-", "&Clear\tF6"}},
        {D3DFE_STENCIL,
         1,
         {"&VSync\tF4", "-", "&Z Buffer\tF5", zFormats[0], zFormats[1], zFormats[2], "-",
          "&Single Buffer", "&Double Buffer", "&Triple Buffer", "-", "&Clear\tF6"}},
        // A single format: no format items.
        {0,
         2,
         {"&VSync\tF4", "-", "&Z Buffer\tF5", "-", "&Single Buffer", "&Double Buffer",
          "&Triple Buffer", "-", "&Clear\tF6"}},
        {D3DFE_LOCK_ZBUFFER | D3DFE_NO_SINGLE_BUFFER | D3DFE_NO_TRIPLE_BUFFER,
         1,
         {"&VSync\tF4", "-", "-", "&Double Buffer", "-", "&Clear\tF6"}},
        {D3DFE_FORCE_DOUBLE_BUFFER | D3DFE_FORCE_NO_CLEAR,
         1,
         {"&VSync\tF4", "-", "&Z Buffer\tF5", zFormats[0]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preferences);
        SetUp();
        Build(c.preferences, c.device);
        EXPECT_EQ(Items(ShellState.bufferingMenu), c.items);
        // Format 1 holds stencil bits, so its identifier exists only under D3DFE_STENCIL. State 0
        // means present, unchecked and enabled; -1 means not in the bar.
        EXPECT_EQ(GetMenuState(ShellState.menuBar, D3DFE_CMD_ZFORMAT_BASE + 1, MF_BYCOMMAND),
                  (c.preferences & D3DFE_STENCIL) ? 0u : (UINT)-1);
    }

    // All three groups locked: no Buffering menu, VSync included.
    SetUp();
    // One forcing flag for each of the z-buffer, buffering and clear groups. VSync has no lock of
    // its own here, yet it disappears with the menu.
    Build(D3DFE_FORCE_ZBUFFER | D3DFE_FORCE_TRIPLE_BUFFER | D3DFE_FORCE_CLEAR);
    EXPECT_EQ(ShellState.bufferingMenu, (HMENU)NULL);
    EXPECT_EQ(Items(ShellState.menuBar), (Texts{"&File", "&Devices", "&Modes"}));
    EXPECT_EQ(GetMenuState(ShellState.menuBar, D3DFE_CMD_VSYNC, MF_BYCOMMAND), (UINT)-1);
}

TEST_F(MenusTest, DevicesAndModesUnderTheirFlags) {
    // The first case removes the second driver and the T&L device. The second keeps only the
    // second driver, drops the mode wider than 1024, and loses the Full Screen item with its
    // separator, since there is nothing left to toggle.
    struct Case {
        DWORD preferences;
        Texts devices, modes;
    } cases[] = {
        {D3DFE_PRIMARY_ONLY | D3DFE_NO_TNL,
         {"Primary Display Driver", "-", "RGB Emulation", "Direct3D HAL"},
         {"&Full Screen\tAlt+Enter", "-", "1280x1024x32", "1024x768x32", "640x480x32", "800x600x16",
          "640x480x16"}},
        {D3DFE_SECONDARY_ONLY | D3DFE_MODES_UP_TO_1024 | D3DFE_FORCE_FULLSCREEN,
         {"Second monitor", "-", "RGB Emulation", "Direct3D HAL", "Direct3D TnL HAL"},
         {"1024x768x32", "640x480x32", "800x600x16", "640x480x16"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preferences);
        SetUp();
        Build(c.preferences);
        EXPECT_EQ(Items(ShellState.devicesMenu), c.devices);
        EXPECT_EQ(Items(ShellState.modesMenu), c.modes);
    }
    // Under the secondary flag the one driver item carries driver 1's identifier.
    EXPECT_EQ(GetMenuState(ShellState.menuBar, D3DFE_CMD_DRIVER_BASE + 1, MF_BYCOMMAND), 0u);
    // The omitted 1280x1024x32 is mode 0. Its identifier is missing rather than handed to the next
    // mode, so a mode command still names an index in the mode table.
    EXPECT_EQ(GetMenuState(ShellState.menuBar, D3DFE_CMD_MODE_BASE, MF_BYCOMMAND), (UINT)-1);
}

TEST_F(MenusTest, NoMenuLeavesTheWindowBare) {
    Build(D3DFE_NO_MENU);
    EXPECT_EQ(ShellState.menuBar, (HMENU)NULL);
    EXPECT_EQ(GetMenu(ShellState.window), (HMENU)NULL);
    // Has to cope with a bar that was never built; the test passes if the call returns.
    D3DFEUpdateMenus();
}

TEST_F(MenusTest, CheckMarksAndGrayingFollowTheConfiguration) {
    // In a window: buffering grayed and unchecked, Full Screen unchecked.
    Build();
    ShellStateRecord &s = ShellState;
    s.vsync = 1;
    s.clearTarget = 0;
    s.zBufferOn = 0;
    D3DFEUpdateMenus();
    EXPECT_TRUE(Checked(D3DFE_CMD_DRIVER_BASE));
    EXPECT_FALSE(Checked(D3DFE_CMD_DRIVER_BASE + 1));
    EXPECT_TRUE(Checked(D3DFE_CMD_DEVICE_BASE + 1));
    EXPECT_FALSE(Checked(D3DFE_CMD_DEVICE_BASE));
    EXPECT_TRUE(Checked(D3DFE_CMD_VSYNC));
    EXPECT_FALSE(Checked(D3DFE_CMD_CLEAR));
    EXPECT_FALSE(Checked(D3DFE_CMD_ZBUFFER));
    EXPECT_TRUE(Grayed(D3DFE_CMD_ZFORMAT_BASE));
    // Buffering identifiers are the base plus the mode: 1 single, 2 double, 3 triple. Build
    // selected mode 2, yet in a window not even that item is checked.
    for (UINT id = D3DFE_CMD_BUFFERING_BASE + 1; id <= D3DFE_CMD_BUFFERING_BASE + 3; id++) {
        EXPECT_TRUE(Grayed(id));
        EXPECT_FALSE(Checked(id));
    }
    EXPECT_FALSE(Checked(D3DFE_CMD_FULLSCREEN));
    // modeIndex still holds the driver's default, but no mode counts as current while the program
    // runs in a window.
    for (int i = 0; i < 5; i++)
        EXPECT_FALSE(Checked(D3DFE_CMD_MODE_BASE + i)) << i;

    // Full screen, triple buffered, z-buffer on with format 0.
    s.fullScreen = 1;
    s.bufferingMode = 3;
    s.modeIndex = 1; // 1024x768x32
    s.zBufferOn = 1;
    s.vsync = 0;
    s.clearTarget = 1;
    D3DFEUpdateMenus();
    EXPECT_TRUE(Checked(D3DFE_CMD_FULLSCREEN));
    EXPECT_TRUE(Checked(D3DFE_CMD_MODE_BASE + 1));
    EXPECT_FALSE(Checked(D3DFE_CMD_MODE_BASE + 4));
    EXPECT_TRUE(Checked(D3DFE_CMD_BUFFERING_BASE + 3));
    EXPECT_FALSE(Grayed(D3DFE_CMD_BUFFERING_BASE + 1));
    EXPECT_FALSE(Checked(D3DFE_CMD_VSYNC));
    EXPECT_TRUE(Checked(D3DFE_CMD_CLEAR));
    EXPECT_TRUE(Checked(D3DFE_CMD_ZBUFFER));
    EXPECT_TRUE(Checked(D3DFE_CMD_ZFORMAT_BASE));
    EXPECT_FALSE(Grayed(D3DFE_CMD_ZFORMAT_BASE));
    EXPECT_EQ(Log(), "");

    // One past the last valid buffering mode. The log was empty just before, so the comparison
    // also shows that the warning is written exactly once.
    s.bufferingMode = 4;
    D3DFEUpdateMenus();
    EXPECT_EQ(Log(), "Kalvex *WARNING* : Incorrect value for Buffering Mode\n");
}

TEST_F(MenusTest, ModesTheDeviceCannotRenderStayGrayed) {
    Build(0, 0); // RGB Emulation renders 16 bits only
    D3DFEUpdateMenus();
    // Sorted: 1280x1024x32, 1024x768x32, 640x480x32, 800x600x16, 640x480x16.
    const bool grayed[] = {true, true, true, false, false};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(Grayed(D3DFE_CMD_MODE_BASE + i), grayed[i]) << i;
}

TEST_F(MenusTest, VideoMemoryGraysWhatDoesNotFit) {
    // Full screen 1024x768x32, double buffered, 16-bit z on, shared memory:
    // frame 6291456, z 1572864. Modes need w*h*(32*2+16)/8 or w*h*(16*2+16)/8.
    struct Case {
        DWORD total;
        DWORD preferences;
        bool tripleGrayed, doubleGrayed;
        std::vector<bool> modesGrayed;
    } cases[] = {
        {7864320 + 3145728, 0, false, false, {true, false, false, false, false}},
        {7864320 + 3145727, 0, true, false, {true, false, false, false, false}},
        {7864319, 0, true, true, {true, true, false, false, false}},
        // Without memory checks only the depth decides, and the T&L HAL renders both.
        {100, D3DFE_NO_MEMORY_CHECK, false, false, {false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        SetUp();
        // The T&L HAL has the 16-bit format alone; its render depths are 16 and 32.
        Build(c.preferences, 2);
        ShellStateRecord &s = ShellState;
        // Written after Build, which enumerates the drivers, and before the update that reads
        // them. With shared memory, frame buffers and z-buffer are counted against the one total.
        s.drivers[0].sharedVideoMemory = 1;
        s.drivers[0].totalVideoMemory = c.total;
        s.fullScreen = 1;
        s.modeIndex = 1;
        s.zBufferOn = 1;
        s.zFormatIndex = 0;
        D3DFEUpdateMenus();
        EXPECT_EQ(Grayed(D3DFE_CMD_BUFFERING_BASE + 3), c.tripleGrayed);
        EXPECT_EQ(Grayed(D3DFE_CMD_BUFFERING_BASE + 2), c.doubleGrayed);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(Grayed(D3DFE_CMD_MODE_BASE + i), c.modesGrayed[i]) << i;
    }
}

} // namespace
